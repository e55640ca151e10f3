/*
 * Carries out steps that several race pages share. The objects they act on are looked up at the
 * moment of the call, and a step whose object is missing is skipped.
 */
#include "race_pages/race_links.h"

#include "ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "race_pages/ui_control.h"
#include "startup/interstitial_ad_control.h"
#include "state/store_manager.h"

namespace vt::race_links {

void HideRaceBuses() {
  IngameManager* race = Race();
  if (!race) return;
  if (GameObject* player = race->_player.get()) player->SetActive(false);
  if (GameObject* opponent = race->_ai[0].get()) opponent->SetActive(false);
}

void ShowLoadingPage() {
  if (UIManager* ui = Router()) ui->ShowLoadingPage();
}

void ReloadCurrentScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void ShowWinGameAd() {
  // interAdControl is null until UI_Control::Awake has run, so both pointers are tested.
  UI_Control* controls = UI_Control::Instance.get();
  if (controls && controls->interAdControl) controls->interAdControl->showAds("win_game");
}

void WatchCoinsVideo() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  ads->ShowRewardVideoWithCallback([](bool rewarded) {
    if (!rewarded) return;
    StoreManager::ADDCOINS(1000);
    // Looked up again because the manager may have gone while the video played; the coins are paid
    // either way.
    if (AdManager* manager = AdManager::instance.get()) manager->ShowToast("1000 Coins Added...");
  });
}

}  // namespace vt::race_links
