/*
 * Passes single calls on to the profile page, settings page, garage and sound player, so callers
 * need only the forward declarations in the header. The two pages come in as the caller's
 * references, while the garage and sound player are looked up through their static references on
 * each call.
 */
#include "menu/menu_links.h"

#include "menu/select_profile.h"
#include "menu/setting_page.h"
#include "menu/sound_manager.h"
#include "menu/store_manager1.h"

namespace vt::menu_links {

void OpenProfile(const Ref<SelectProfile>& page) {
  if (SelectProfile* p = page.get()) p->Open();
}

void CloseProfile(const Ref<SelectProfile>& page) {
  if (SelectProfile* p = page.get()) p->Close();
}

void OpenSettings(const Ref<SettingPage>& page) {
  if (SettingPage* p = page.get()) p->Open();
}

// Reads a static, so it works without a profile page.
int ChosenPicture() { return SelectProfile::SelectPicNum; }

void OpenNotEnoughCoins() {
  if (StoreManager1* garage = StoreManager1::Instance.get()) garage->Open_video();
}

void MenuMusic() {
  if (SoundManager* s = SoundManager::staticscript_soundMgr.get()) s->MenuMusic();
}

void LevelSelectionMusic() {
  // LevelSelectionPage here is a method of the sound player, not the page class.
  if (SoundManager* s = SoundManager::staticscript_soundMgr.get()) s->LevelSelectionPage();
}

void MultiShuffleSound() {
  if (SoundManager* s = SoundManager::staticscript_soundMgr.get()) s->MultiShuffleSound();
}

void ButtonSound() {
  if (SoundManager* s = SoundManager::staticscript_soundMgr.get()) s->ButtonSound();
}

}  // namespace vt::menu_links
