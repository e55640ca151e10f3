/*
 * Shows and hides the loading page, and counts down to a scene load whose target, NextScenes, must
 * be set beforehand, as MenuDemoControl::Play does.
 */
#include "menu/loading_page.h"

#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "race_pages/page_log.h"

namespace vt {

void LoadingPage::Awake() { Obj = this; }

void LoadingPage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void LoadingPage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("LoadingPage");
}

void LoadingPage::Close() { gameObject()->SetActive(false); }

void LoadingScenesControll::Next() { SceneManager::LoadScene(NextScenes); }

void LoadingScenesControll::Update() {
  countTime -= Time::unscaledDeltaTime();
  if (countTime <= 0) {
    // Without this reset the count would stay below zero and request the scene again on every
    // update.
    countTime = 150;
    SceneManager::LoadScene(NextScenes);
  }
}

}  // namespace vt
