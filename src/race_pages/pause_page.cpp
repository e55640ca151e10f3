/*
 * Holds the race by setting the router's paused flag and the time scale to 0, and lets it go again
 * through Close. Retry and Home both close the page first, then bring up the loading page and load
 * a scene.
 */
#include "race_pages/pause_page.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "race_pages/page_log.h"
#include "race_pages/race_links.h"

namespace vt {

using race_links::Router;

void PausePage::Awake() {
  Obj = this;
  if (GameObject* loading = Loading.get()) loading->SetActive(false);
}

void PausePage::OnDestroy() {
  // Obj may already point to a newer page, whose registration must stay.
  if (Obj.get() == this) Obj.reset();
}

void PausePage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("PausePage");
  if (UIManager* ui = Router()) {
    ui->isGamePaused = true;
    Time::SetTimeScale(0);
  }
}

void PausePage::Close() {
  gameObject()->SetActive(false);
  if (UIManager* ui = Router()) {
    // An offer still open behind the page (the shield offer) keeps the race held.
    ui->Unpause();
    Time::SetTimeScale(1);
  }
}

void PausePage::ContinueGame() { Close(); }

void PausePage::Retry() {
  // Closing first undoes Open's time scale of 0 before the scene is reloaded.
  Close();
  race_links::ShowLoadingPage();
  race_links::ShowWinGameAd();
  if (GameObject* loading = Loading.get()) loading->SetActive(true);
  race_links::ReloadCurrentScene();
}

void PausePage::Home() {
  Close();
  race_links::ShowLoadingPage();
  SceneManager::LoadScene("Menu");
  if (GameObject* loading = Loading.get()) loading->SetActive(true);
}

}  // namespace vt
