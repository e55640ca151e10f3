#pragma once
// The menu scene's garage panel, profile page and settings page, with the
// scene's sound player and sound switches. The menu scene's builder calls
// BuildMenuGaragePages once, with the scene's root and its canvas, and binds
// what the pages lead to (fields marked "bind").
#include "platform/core/game_object.h"

namespace vt {
class AudioManager;
class Button;
class SelectProfile;
class SettingPage;
class SoundManager;
class StoreManager1;
}  // namespace vt

namespace vt::scenes {

struct MenuGaragePages {
  GameObject* pn_shop = nullptr;     // the garage panel, hidden ("pn_shop")
  SelectProfile* profile = nullptr;  // the profile page, hidden; bind profile->openMenu to Menu::Open
  SettingPage* settings = nullptr;   // the settings page, hidden; its close button closes it
  // The garage controller (StoreManager1::Instance). Bind store->backToMenu
  // to MenuManager::ShowMenu; the stake page calls store->Open_video.
  StoreManager1* store = nullptr;
  // Bind: the garage's race button (MenuManager::Levelselection) and its
  // rate panel's rate button (MenuDemoControl::Rate).
  Button* garageRace = nullptr;
  Button* rateGame = nullptr;
  // The scene's sound player (SoundManager::staticscript_soundMgr), under root.
  SoundManager* sound = nullptr;
  // The quick sound switches at the canvas's bottom-left corner (the
  // AudioManager text button and the music picture button); move it if a
  // page wants that corner.
  GameObject* soundSwitches = nullptr;
};

MenuGaragePages BuildMenuGaragePages(GameObject* root, GameObject* canvas);

}  // namespace vt::scenes
