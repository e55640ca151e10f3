/*
 * Decides which menu page is visible. Start picks the first page from the first-visit key, then
 * from LevelCompletePage::IsFromLevelCom and the race mode. Later switches mostly go through
 * HideAll and then open one page, while the garage panel and the stake page are laid over what is
 * already there.
 */
#include "menu/menu_manager.h"

#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_links.h"
#include "menu/multi_player_page.h"
#include "menu/select_multi_level.h"
#include "menu/small_pages.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "race_pages/level_complete_page.h"

namespace vt {
namespace {

void HideMoreGames() {
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) control->set_moregame(false);
}

}  // namespace

void MenuManager::Awake() { Obj = this; }

void MenuManager::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void MenuManager::Start() {
  if (!PlayerPrefs::HasKey(isFirstTime)) {
    // Only the presence of the key is tested, so the value does not matter; writing it now makes
    // the next start skip the profile page.
    PlayerPrefs::SetString(isFirstTime, "true");
    ShowSelectPic();
  } else if (!LevelCompletePage::IsFromLevelCom) {
    if (Menu* menu = _menu.get()) menu->Open();
  } else if (Menu::isSinglePlayer) {
    if (LevelSelectionPage* page = _levelselectionpage.get()) page->Open();
  } else {
    if (SelectMultiLevel* page = _selectmultilevel.get()) page->Open();
  }
}

void MenuManager::HideAll() {
  if (Menu* menu = _menu.get()) menu->Close();
  menu_links::CloseProfile(_selectProfile);
  if (UpgradePage* page = _upgradepage.get()) page->Close();
  if (LevelSelectionPage* page = _levelselectionpage.get()) page->Close();
  if (SelectMultiLevel* page = _selectmultilevel.get()) page->Close();
  // The garage panel too, which the garage leaves by these pages.
  if (GameObject* shop = pn_shop.get()) shop->SetActive(false);
}

void MenuManager::ShowMenu() {
  // HideAll has to come first, since it also closes the menu. Reactivating the menu then runs its
  // OnEnable, which draws a new more-games slot.
  HideAll();
  if (Menu* menu = _menu.get()) menu->Open();
}

void MenuManager::ShowSelectPic() {
  HideAll();
  menu_links::OpenProfile(_selectProfile);
}

void MenuManager::ShowUpgrade() {
  if (GameObject* shop = pn_shop.get()) shop->SetActive(true);
}

void MenuManager::Levelselection() {
  HideAll();
  // The mode flag must already be set by one of the menu's mode buttons.
  if (Menu::isSinglePlayer) {
    if (LevelSelectionPage* page = _levelselectionpage.get()) page->Open();
  } else if (MultiPlayerPage* page = muiti.get()) {
    page->Open();
  }
  HideMoreGames();
}

void MenuManager::ShowMultiLevel() {
  if (SelectMultiLevel* page = _selectmultilevel.get()) page->Open();
  // Only the button panel is hidden and the menu object stays as it is; Menu::Open turns the
  // buttons on again.
  if (Menu* menu = _menu.get())
    if (GameObject* buttons = menu->pn_menu.get()) buttons->SetActive(false);
  HideMoreGames();
}

}  // namespace vt
