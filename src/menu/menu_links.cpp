#include "menu/menu_links.h"

#include "menu/sound_manager.h"
#include "platform/core/log.h"

#if __has_include("menu/select_profile.h")
#include "menu/select_profile.h"
#define VT_HAS_SELECT_PROFILE 1
#endif
#if __has_include("menu/setting_page.h")
#include "menu/setting_page.h"
#define VT_HAS_SETTING_PAGE 1
#endif
#if __has_include("menu/store_manager1.h")
#include "menu/store_manager1.h"
#define VT_HAS_STORE_MANAGER1 1
#endif

namespace vt::menu_links {
namespace {

// Calls a step of the sound player when it is registered and has that step.
template <class F>
void Sound(F step) {
  if (SoundManager* s = SoundManager::staticscript_soundMgr.get()) step(*s);
}

}  // namespace

void OpenProfile([[maybe_unused]] const Ref<SelectProfile>& page) {
#ifdef VT_HAS_SELECT_PROFILE
  if (SelectProfile* p = page.get()) p->Open();
#endif
}

void CloseProfile([[maybe_unused]] const Ref<SelectProfile>& page) {
#ifdef VT_HAS_SELECT_PROFILE
  if (SelectProfile* p = page.get()) p->Close();
#endif
}

void OpenSettings([[maybe_unused]] const Ref<SettingPage>& page) {
#ifdef VT_HAS_SETTING_PAGE
  if (SettingPage* p = page.get()) p->Open();
#endif
}

int ChosenPicture() {
#ifdef VT_HAS_SELECT_PROFILE
  return SelectProfile::SelectPicNum;
#else
  return 0;
#endif
}

void OpenNotEnoughCoins() {
#ifdef VT_HAS_STORE_MANAGER1
  if (StoreManager1* garage = StoreManager1::Instance.get()) garage->Open_video();
#else
  Debug::Log("not enough coins: the garage's panel is not in this scene");
#endif
}

void MenuMusic() {
  Sound([](auto& s) {
    if constexpr (requires { s.MenuMusic(); }) s.MenuMusic();
  });
}

void LevelSelectionMusic() {
  Sound([](auto& s) {
    if constexpr (requires { s.LevelSelectionPage(); }) s.LevelSelectionPage();
  });
}

void MultiShuffleSound() {
  Sound([](auto& s) {
    if constexpr (requires { s.MultiShuffleSound(); }) s.MultiShuffleSound();
  });
}

void ButtonSound() {
  Sound([](auto& s) {
    if constexpr (requires { s.ButtonSound(); }) s.ButtonSound();
  });
}

}  // namespace vt::menu_links
