#pragma once
// The menu scene's profile page and settings page (see menu_scene_garage.h).
#include "platform/core/game_object.h"

namespace vt {
class SelectProfile;
class SettingPage;
}  // namespace vt

namespace vt::scenes {

// The profile page, hidden: the profile pictures (content/portraits) as
// buttons, the name field, the continue button.
SelectProfile* BuildProfilePage(GameObject* canvas);
// The settings page, hidden: the stored sound switch, more games, close.
SettingPage* BuildSettingsPage(GameObject* canvas);

}  // namespace vt::scenes
