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
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/ingame_manager.h"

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

void DrivingInput::HandleRaceKeys() {
  // UI::ClickButton with reachability presses only a shown button that no
  // page covers, as a click would.
  auto press = [](const char* path) { return GameObject::Find(path) && UI::ClickButton(path, true).empty(); };
  const bool pause = Input::GetKeyDown(KeyCode::P) || Input::GetGamepadButtonDown(GamepadButton::Start);
  const bool back = Input::GetKeyDown(KeyCode::Escape);
  if (pause || back) {
    // On the pause page both continue, and the back key answers the quit
    // page with no; in a running race P pauses, and the back key pauses or,
    // in multiplayer, asks to quit.
    if (press(kContinueButton) || (back && press(kQuitNoButton)) || press(kPauseButton)) return;
    if (back) press(kBackButton);
  }
  if (Input::GetKeyDown(KeyCode::R) || Input::GetGamepadButtonDown(GamepadButton::Y)) press(kResetButton);
  if (IngameManager::Obj && (Input::GetKeyDown(KeyCode::C) || Input::GetGamepadButtonDown(GamepadButton::RightStick)))
    FollowCamera::ToggleView(*Engine::Current());
}

float DrivingInput::KeySteer(float held, float dt) {
  float limit = 1;
  if (IngameManager* race = IngameManager::Obj.get())
    if (GameObject* bus = race->_player.get())
      if (auto* vc = bus->GetComponent<VehicleController>()) {
        float t = std::clamp(std::abs(vc->forwardSpeed()) / vc->topSpeed(), 0.f, 1.f);
        limit = 1 - (1 - kKeySteerAtTopSpeed) * t;
      }
  float target = held * limit;
  // Towards the middle (or across it) at the return rate, outwards at the ramp rate.
  bool outwards =
      target != 0 && (keySteer_ == 0 || (target > 0) == (keySteer_ > 0)) && std::abs(target) > std::abs(keySteer_);
  keySteer_ = MoveTowards(keySteer_, target, (outwards ? kKeySteerIn : kKeySteerOut) * dt);
  return keySteer_;
}

void DrivingInput::Update() {
  HandleRaceKeys();

  DrivingControls* dc = DrivingControls::Instance();
  GameObject* panel = dc && dc->touchPanel() ? dc->touchPanel() : GameObject::Find(kPanel);
  if (!dc || !dc->touchPanelShown() || (panel && !panel->activeInHierarchy())) {
    // Hidden controls drive nothing.
    wheelPointer_ = -2;
    keySteer_ = 0;
    if (dc) {
      dc->setSteer(0);
      dc->setThrottle(0);
      dc->setBrake(0);
    }
    return;
  }

  const float dt = Time::unscaledDeltaTime();
  float keys = 0;
  if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) ||
      Input::GetGamepadButton(GamepadButton::DpadRight))
    keys += 1;
  if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) ||
      Input::GetGamepadButton(GamepadButton::DpadLeft))
    keys -= 1;
  float steer = KeySteer(keys, dt);
  if (float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
      std::abs(stick) > std::abs(steer) && std::abs(stick) >= kStickDeadZone)
    steer = stick;
  float vertical = Input::GetAxis("Vertical");
  float throttle = std::max({vertical, Input::GetGamepadAxis(GamepadAxis::RightTrigger),
                             Input::GetGamepadButton(GamepadButton::A) ? 1.f : 0.f});
  float brake = std::max({-vertical, Input::GetGamepadAxis(GamepadAxis::LeftTrigger),
                          Input::GetGamepadButton(GamepadButton::X) ? 1.f : 0.f});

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
    wheelSteer_ = MoveTowards(wheelSteer_, 0, 4 * dt);
  }
  if (wheelHeld || std::abs(wheelSteer_) > 0.001f) steer = wheelSteer_;
  // The picture shows the steering, whichever hand gives it.
  if (wheel && dc->steeringMode() == DrivingControls::kSteeringWheel)
    wheel->transform().setLocalEulerAngles({0, 0, steer * kWheelLock});

  dc->setSteer(steer);
  dc->setThrottle(throttle);
  dc->setBrake(brake);
}

}  // namespace vt::app
