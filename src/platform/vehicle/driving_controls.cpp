/*
 * Keeps the clamped pedal and steering values and registers the component with its engine's
 * VehicleSystem, where Instance() finds it until it is destroyed or another one's Awake takes its
 * place.
 */
#include "platform/vehicle/driving_controls.h"

#include <algorithm>

#include "platform/vehicle/vehicle_hooks.h"

namespace vt {

DrivingControls* DrivingControls::Instance() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  auto* s = e->Get<VehicleSystem>();
  return s ? s->controls : nullptr;
}

void DrivingControls::Awake() { VehicleSystem::Of(gameObject()->engine()).controls = this; }

void DrivingControls::OnDestroy() {
  auto& s = VehicleSystem::Of(gameObject()->engine());
  // Another instance may have registered since, so the pointer is cleared only while it still
  // names this one.
  if (s.controls == this) s.controls = nullptr;
}

void DrivingControls::SetSteeringMode(int mode) {
  if (mode == kTouchButtons || mode == kTilt || mode == kSteeringWheel) steeringMode_ = mode;
}

void DrivingControls::setSteer(float s) { steer_ = std::clamp(s, -1.f, 1.f); }
void DrivingControls::setThrottle(float t) { throttle_ = std::clamp(t, 0.f, 1.f); }
void DrivingControls::setBrake(float b) { brake_ = std::clamp(b, 0.f, 1.f); }

void DrivingControls::ShowTouchPanel(bool shown) {
  touchPanelShown_ = shown;
  if (GameObject* p = touchPanel_.get()) p->SetActive(shown);
  // The values are cleared once, at the moment of hiding; setters called afterwards still take
  // effect.
  if (!shown) steer_ = throttle_ = brake_ = 0;
}

void DrivingControls::setTouchPanel(GameObject* panel) {
  touchPanel_ = panel;
  if (panel) panel->SetActive(touchPanelShown_);
}

}  // namespace vt
