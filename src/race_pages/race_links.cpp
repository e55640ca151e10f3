#include "race_pages/race_links.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "race_pages/ui_control.h"
#include "startup/interstitial_ad_control.h"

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
  UI_Control* controls = UI_Control::Instance.get();
  if (controls && controls->interAdControl) controls->interAdControl->showAds("win_game");
}

}  // namespace vt::race_links
