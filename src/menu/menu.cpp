/*
 * Switches between the main menu, its garage panel and level selection, and records the race mode
 * in the static isSinglePlayer. The mode buttons set that flag first, then open the next page,
 * then close this one. The more-games panel and the "back" interstitial belong to MenuDemoControl,
 * and the steps that need them are skipped when it is absent.
 */
#include "menu/menu.h"

#include "ads/ad_manager.h"
#include "menu/level_selection_page.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_links.h"
#include "platform/core/game_object.h"
#include "race_pages/page_log.h"
#include "startup/interstitial_ad_control.h"

namespace vt {
namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (GameObject* o = obj.get()) o->SetActive(active);
}

void OpenLevelSelection(const Ref<LevelSelectionPage>& page) {
  if (LevelSelectionPage* p = page.get()) p->Open();
}

}  // namespace

void Menu::Awake() { Instance = this; }

void Menu::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void Menu::OnEnable() {
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) {
    // Runs on activation, so an Open that turns the hidden page on also brings the more-games
    // panel back and draws a new slot.
    control->set_moregame(true);
    control->random_moregame();
  }
}

void Menu::Start() {
  if (AdManager* ads = AdManager::instance.get())
    ads->RunActions(AdManager::PageType::Menu, LevelSelectionPage::CurrentLevel, 0);
}

void Menu::Open() {
  gameObject()->SetActive(true);
  // The menu's own buttons, not the garage left open over them.
  SetActive(pn_menu, true);
  SetActive(pn_shop, false);
  PageLog::Record("Menu");
  menu_links::MenuMusic();
}

void Menu::Close() { gameObject()->SetActive(false); }

void Menu::SinglePlayer() {
  // Close does not touch the more-games panel, so it is hidden separately.
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) control->set_moregame(false);
  // Must come before the page opens: its AssignLocks reads the flag at once to choose the progress
  // and the best times.
  isSinglePlayer = true;
  OpenLevelSelection(_levelselectionpage);
  Close();
}

void Menu::TimeTrail() {
  isSinglePlayer = true;
  OpenLevelSelection(_levelselectionpage);
  Close();
}

void Menu::MultiPlayer() {
  isSinglePlayer = false;
  Close();
}

void Menu::OpenSettingPage() { menu_links::OpenSettings(_settingpage); }

void Menu::Open_Shop() {
  SetActive(pn_shop, true);
  SetActive(pn_menu, false);
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) {
    control->set_moregame(true);
    control->random_moregame();
  }
}

void Menu::back_shop() {
  SetActive(pn_shop, false);
  SetActive(pn_menu, true);
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) {
    // The loaded ad is shown first; time_load then requests its replacement.
    if (control->interAdControl) control->interAdControl->showAds("back");
    control->time_load();
  }
}

}  // namespace vt
