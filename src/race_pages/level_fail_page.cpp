/*
 * Presents a lost race and offers a retry or the way home. Open hides the buses before the sound
 * and the ad actions; Next and Home close the page, show the loading page and overlay, then change
 * scene.
 */
#include "race_pages/level_fail_page.h"

#include "ads/ad_manager.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "menu/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "race_pages/page_log.h"
#include "race_pages/race_links.h"
#include "race_pages/ui_control.h"
#include "state/store_manager.h"

namespace vt {

void LevelFailPage::Awake() {
  Obj = this;
  if (GameObject* loading = Loading.get()) loading->SetActive(false);
}

void LevelFailPage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void LevelFailPage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("LevelFailPage");
  race_links::HideRaceBuses();
  if (SoundManager* sound = SoundManager::staticscript_soundMgr.get()) sound->LevelFail();
  if (AdManager* ads = AdManager::instance.get())
    ads->RunActions(AdManager::PageType::LF, LevelSelectionPage::CurrentLevel, 0);
}

void LevelFailPage::Close() { gameObject()->SetActive(false); }

void LevelFailPage::Next() {
  // The check also takes the coins, so it must run once per retry and come before anything closes.
  // Single player skips it through the short circuit and retries for free.
  if (!Menu::isSinglePlayer && !StoreManager::CHECK_AND_DEDUCTCOINS(SelectMultiLevel::BetAmount)) {
    // Not enough for the stake: offer coins for a video; the page stays open.
    UI_Control* controls = UI_Control::Instance.get();
    if (controls && controls->pn_viewads) controls->pn_viewads->SetActive(true);
    // Returning here keeps the race scene loaded, so the player can earn coins and press retry
    // again.
    return;
  }
  Close();
  race_links::ShowLoadingPage();
  if (GameObject* loading = Loading.get()) loading->SetActive(true);
  // Reloading the scene builds the race anew, with fresh components running their Awake and Start.
  race_links::ReloadCurrentScene();
}

void LevelFailPage::Home() {
  Close();
  race_links::ShowLoadingPage();
  if (GameObject* loading = Loading.get()) loading->SetActive(true);
  SceneManager::LoadScene("Menu");
}

void LevelFailPage::WatchVideo() { race_links::WatchCoinsVideo(); }

}  // namespace vt
