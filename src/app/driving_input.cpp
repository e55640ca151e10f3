#include "app/driving_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"

namespace vt::app {

namespace {

bool Within(const GameObject* hit, const GameObject* target) {
  for (const GameObject* o = hit; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr)
    if (o == target) return true;
  return false;
}

float AngleDeg(Vec2 d) { return glm::degrees(std::atan2(d.y, d.x)); }

float Wrap180(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

}  // namespace

DrivingInput* DrivingInput::Create() {
  GameObject* o = GameObject::Create("DrivingInput");
  GameObject::DontDestroyOnLoad(o);
  return o->AddComponent<DrivingInput>();
}

void DrivingInput::Update() {
  // A hidden or covered pause button is not pressed (UI::ClickButton checks as a click would).
  if (Input::GetKeyDown(KeyCode::P) || Input::GetGamepadButtonDown(GamepadButton::Start))
    if (GameObject::Find(kPauseButton)) UI::ClickButton(kPauseButton, true);

  DrivingControls* dc = DrivingControls::Instance();
  if (!dc || !dc->touchPanelShown()) {
    wheelPointer_ = -2;
    return;
  }

  float steer = Input::GetAxis("Horizontal");
  float vertical = Input::GetAxis("Vertical");
  float throttle = std::max({vertical, Input::GetGamepadAxis(GamepadAxis::RightTrigger),
                             Input::GetGamepadButton(GamepadButton::A) ? 1.f : 0.f});
  float brake = std::max({-vertical, Input::GetGamepadAxis(GamepadAxis::LeftTrigger),
                          Input::GetGamepadButton(GamepadButton::X) ? 1.f : 0.f});

  GameObject* panel = GameObject::Find(kPanel);
  auto child = [panel](const char* name) -> GameObject* {
    Transform* t = panel ? panel->transform().Find(name) : nullptr;
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
  };
  GameObject* wheel = child("SteeringWheel");
  GameObject* gas = child("Gas");
  GameObject* pedal = child("Brake");

  auto* ui = Engine::Current()->Get<UISystem>();
  bool wheelHeld = false;
  if (ui) {
    for (const UISystem::Press& p : ui->presses()) {
      GameObject* hit = p.hit.get();
      if (!hit) continue;
      if (gas && Within(hit, gas)) throttle = 1;
      if (pedal && Within(hit, pedal)) brake = 1;
      if (!wheel || !Within(hit, wheel)) continue;
      auto* rect = wheel->GetComponent<UIRect>();
      if (!rect) continue;
      if (dc->steeringMode() == DrivingControls::kTouchButtons) {
        // The wheel's area as two arrow buttons.
        steer = p.position.x < rect->CanvasCenter().x ? -1.f : 1.f;
        continue;
      }
      if (wheelPointer_ != p.pointerId) {
        wheelPointer_ = p.pointerId;
        wheelCentre_ = rect->CanvasCenter();
        lastAngle_ = AngleDeg(p.position - wheelCentre_);
      }
      if (p.pointerId == wheelPointer_) {
        wheelHeld = true;
        // Turned by the angle swept since the last frame, so dragging on past a
        // full lock holds the lock and dragging back turns back at once.
        float angle = AngleDeg(p.position - wheelCentre_);
        wheelSteer_ = std::clamp(wheelSteer_ + Wrap180(angle - lastAngle_) / kWheelLock, -1.f, 1.f);
        lastAngle_ = angle;
      }
    }
  }
  if (!wheelHeld) {
    wheelPointer_ = -2;
    // A let-go wheel springs back.
    wheelSteer_ = MoveTowards(wheelSteer_, 0, 4 * Time::unscaledDeltaTime());
  }
  if (wheelHeld || std::abs(wheelSteer_) > 0.001f) steer = wheelSteer_;
  if (wheel && dc->steeringMode() == DrivingControls::kSteeringWheel)
    wheel->transform().setLocalEulerAngles({0, 0, wheelSteer_ * kWheelLock});

  dc->setSteer(steer);
  dc->setThrottle(throttle);
  dc->setBrake(brake);
}

}  // namespace vt::app
