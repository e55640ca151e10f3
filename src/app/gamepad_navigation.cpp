#include "app/gamepad_navigation.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/ad_overlay.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/driving_controls.h"
#include "race/ui_manager.h"

namespace vt::app {

namespace {

// Buttons and toggles a press at their centre would reach.
std::vector<GameObject*> Reachable() {
  std::vector<GameObject*> out;
  UI::VisitInDrawOrder([&](GameObject& o) {
    auto* b = o.GetComponent<Button>();
    auto* t = o.GetComponent<Toggle>();
    bool widget = (b && b->enabled() && b->interactable) || (t && t->enabled() && t->interactable);
    auto* rect = o.GetComponent<UIRect>();
    if (!widget || !rect) return;
    if (UI::FindSelectableAt(rect->CanvasCenter()) == &o) out.push_back(&o);
  });
  return out;
}

bool IsReachable(GameObject& o) {
  auto* rect = o.GetComponent<UIRect>();
  return rect && o.activeInHierarchy() && UI::FindSelectableAt(rect->CanvasCenter()) == &o;
}

Vec2 Centre(const GameObject& o) { return o.GetComponent<UIRect>()->CanvasCenter(); }

bool Driving() {
  DrivingControls* dc = DrivingControls::Instance();
  if (!dc || !dc->touchPanelShown() || Time::timeScale() <= 0) return false;
  // A race held by an offer or a page, or ended, is not driven: its pages take the focus.
  if (UIManager* race = UIManager::Obj.get();
      race && (race->isGamePaused || race->IsLevelComplete || race->IsLevelFail))
    return false;
  GameObject* overlay = GameObject::Find("AdOverlay");
  auto* ad = overlay ? overlay->GetComponent<AdOverlay>() : nullptr;
  return !(ad && ((ad->interstitial && ad->interstitial->activeSelf()) || (ad->video && ad->video->activeSelf())));
}

}  // namespace

GamepadNavigation* GamepadNavigation::Create() {
  GameObject* root = GameObject::Create("GamepadFocus");
  GameObject::DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = AdOverlay::kSortingOrder + 1;
  auto* nav = root->AddComponent<GamepadNavigation>();
  GameObject* frame = UI::CreateRect("Frame", root, {0, 0, 10, 10});
  // Four bars round the focused widget.
  for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
    auto* img = UI::CreateRect(side, frame, {0, 0, 10, 10})->AddComponent<Image>();
    img->color = Color::FromRgba8(255, 214, 64);
    img->raycastTarget = false;
  }
  frame->SetActive(false);
  nav->frame_ = frame;
  return nav;
}

GameObject* GamepadNavigation::Step(Vec2 dir) const {
  auto all = Reachable();
  if (all.empty()) return nullptr;
  GameObject* from = focused_.get();
  if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
    // The first move picks the widget nearest the canvas centre.
    GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (GameObject* o : all) {
      float d = glm::length(Centre(*o) - Vec2(kCanvasWidth / 2, kCanvasHeight / 2));
      if (d < bestD) bestD = d, best = o;
    }
    return best;
  }
  // Widgets within 45 degrees of the direction come first; the nearest by
  // distance along it, sideways counting double, wins.
  Vec2 at = Centre(*from);
  GameObject* best = nullptr;
  bool bestInCone = false;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* o : all) {
    if (o == from) continue;
    Vec2 d = Centre(*o) - at;
    float along = glm::dot(d, dir);
    if (along <= 1) continue;
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    const bool inCone = across <= along;
    float score = along + 2 * across;
    if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore))
      bestScore = score, best = o, bestInCone = inCone;
  }
  return best ? best : from;
}

void GamepadNavigation::ShowFrame() {
  GameObject* f = focused_.get();
  GameObject* frame = frame_.get();
  if (!frame) return;
  if (!f || !f->activeInHierarchy()) {
    frame->SetActive(false);
    return;
  }
  Rect r = f->GetComponent<UIRect>()->CanvasBounds();
  constexpr float k = 4;
  const Rect bars[4] = {{r.x - k, r.y - k, r.width + 2 * k, k},
                        {r.x - k, r.y + r.height, r.width + 2 * k, k},
                        {r.x - k, r.y, k, r.height},
                        {r.x + r.width, r.y, k, r.height}};
  frame->SetActive(true);
  for (int i = 0; i < 4; ++i) frame->transform().GetChild(i)->gameObject()->GetComponent<UIRect>()->PlaceAt(bars[i]);
}

void GamepadNavigation::Update() {
  if (backPending_) {
    backPending_ = false;
    if (auto* in = gameObject()->engine().Get<InputSystem>()) in->KeyUp(KeyCode::Escape);
  }
  // Back is the back key whether driving or not.
  if (Input::GetGamepadButtonDown(GamepadButton::Back) ||
      (Input::GetGamepadButtonDown(GamepadButton::B) && !Driving())) {
    if (auto* in = gameObject()->engine().Get<InputSystem>()) {
      in->KeyDown(KeyCode::Escape);
      backPending_ = true;
    }
  }
  if (Driving()) {
    focused_ = nullptr;
    ShowFrame();
    return;
  }

  Vec2 dir{0};
  if (Input::GetGamepadButtonDown(GamepadButton::DpadUp) || Input::GetKeyDown(KeyCode::UpArrow)) dir = {0, -1};
  if (Input::GetGamepadButtonDown(GamepadButton::DpadDown) || Input::GetKeyDown(KeyCode::DownArrow)) dir = {0, 1};
  if (Input::GetGamepadButtonDown(GamepadButton::DpadLeft) || Input::GetKeyDown(KeyCode::LeftArrow)) dir = {-1, 0};
  if (Input::GetGamepadButtonDown(GamepadButton::DpadRight) || Input::GetKeyDown(KeyCode::RightArrow)) dir = {1, 0};
  // The stick moves one step each time it is pushed past half way.
  Vec2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX), -Input::GetGamepadAxis(GamepadAxis::LeftY)};
  if (glm::length(stick) > 0.5f) {
    if (!stickHeld_)
      dir = std::abs(stick.x) > std::abs(stick.y) ? Vec2(stick.x > 0 ? 1 : -1, 0) : Vec2(0, stick.y > 0 ? 1 : -1);
    stickHeld_ = true;
  } else {
    stickHeld_ = false;
  }
  if (dir != Vec2(0)) focused_ = Step(dir);
  // A focus that is no longer reachable (its page closed) moves on at the next step.
  GameObject* f = focused_.get();
  if (f && !IsReachable(*f)) focused_ = f = nullptr;

  const bool press = Input::GetGamepadButtonDown(GamepadButton::A) || Input::GetKeyDown(KeyCode::Return);
  // Enter in a text field that is being typed into ends the typing (the field's own rule).
  auto* field = f ? f->GetComponent<InputField>() : nullptr;
  if (f && press && !(field && field->isFocused())) {
    if (auto* b = f->GetComponent<Button>())
      UI::ClickButton(*b, true);
    else if (auto* t = f->GetComponent<Toggle>())
      t->Click();
  }
  ShowFrame();
}

}  // namespace vt::app
