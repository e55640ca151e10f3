#pragma once
// The on-screen driving controls' state: steering mode, steering, the
// throttle and brake pedals, and the first touch-control panel's visibility.
// Plain state set by the input layer (touch buttons, tilt, a steering wheel,
// keys); the player's VehicleController reads it. One per scene; reach it by
// DrivingControls::Instance().
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

class DrivingControls final : public Component {
 public:
  enum SteeringMode { kTouchButtons = 0, kTilt = 1, kSteeringWheel = 2 };

  // The live controls of the current engine, or null.
  static DrivingControls* Instance();

  int steeringMode() const { return steeringMode_; }
  // 0 touch buttons, 1 tilt, 2 steering wheel; other values are ignored.
  void SetSteeringMode(int mode);

  // -1 (full left) to 1 (full right), clamped.
  float steer() const { return steer_; }
  void setSteer(float s);
  // 0 to 1, clamped.
  float throttle() const { return throttle_; }
  void setThrottle(float t);
  float brake() const { return brake_; }
  void setBrake(float b);

  // The first touch-control panel. Hiding it also releases the pedals and
  // centres the steering, so a hidden panel drives nothing.
  bool touchPanelShown() const { return touchPanelShown_; }
  void ShowTouchPanel(bool shown);
  // The panel object to show and hide with it (optional).
  GameObject* touchPanel() const { return touchPanel_.get(); }
  void setTouchPanel(GameObject* panel);

  void Awake() override;
  void OnDestroy() override;

 private:
  int steeringMode_ = kSteeringWheel;
  float steer_ = 0;
  float throttle_ = 0;
  float brake_ = 0;
  bool touchPanelShown_ = true;
  Ref<GameObject> touchPanel_;
};

}  // namespace vt
