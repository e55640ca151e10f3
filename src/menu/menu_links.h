#pragma once
// What the menu's pages reach of the profile page, the settings page, the
// garage and the sound player. Each step is skipped when its target is missing.
#include "platform/core/ref.h"

namespace vt {

class SelectProfile;
class SettingPage;

namespace menu_links {

void OpenProfile(const Ref<SelectProfile>& page);
void CloseProfile(const Ref<SelectProfile>& page);
void OpenSettings(const Ref<SettingPage>& page);
// The picture the player chose on the profile page, from 0.
int ChosenPicture();
// The garage's not-enough-coins panel.
void OpenNotEnoughCoins();

// The sound player's steps.
void MenuMusic();
void LevelSelectionMusic();
void MultiShuffleSound();
void ButtonSound();

}  // namespace menu_links
}  // namespace vt
