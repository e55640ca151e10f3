/*
 * Puts the frame-rate box on its own canvas, two sorting steps above the ad overlay, and flips it
 * with F3.
 */
#include "app/fps_overlay.h"

#include "app/ad_overlay.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "race/scene_diagnostics.h"

namespace vt::app {

FpsOverlay* FpsOverlay::Create(bool shown) {
  GameObject* root = GameObject::Create("FpsOverlay");
  GameObject::DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = AdOverlay::kSortingOrder + 2;
  auto* overlay = root->AddComponent<FpsOverlay>();
  GameObject* box = UI::CreateRect("Fpscount", root, {0, 0, kCanvasWidth, kCanvasHeight});
  box->AddComponent<Fpscount>();
  // Only the box is hidden: the component reading F3 sits on the root, which stays active to show
  // it again.
  box->SetActive(shown);
  overlay->box = box;
  return overlay;
}

void FpsOverlay::Update() {
  if (!Input::GetKeyDown(KeyCode::F3)) return;
  if (GameObject* b = box.get()) b->SetActive(!b->activeSelf());
}

}  // namespace vt::app
