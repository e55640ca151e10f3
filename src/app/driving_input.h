#pragma once
// The player's hands on the bus in a windowed run: keyboard, gamepad, and
// mouse or touch on the on-screen controls, written into the scene's
// DrivingControls every frame.
//   keyboard: arrows or WASD steer, throttle (up, W) and brake (down, S); P pauses
//   gamepad:  left stick or d-pad steers; right trigger or A throttle, left
//             trigger or X brakes; Start pauses
//   pointer:  drag the steering wheel round; in touch-button mode a press on
//             the wheel's left or right half steers that way; hold the pedals
// The on-screen controls are found under "RaceCanvas/Controlls/TouchPanel"
// ("SteeringWheel", "Gas", "Brake"); pause clicks "RaceCanvas/PauseBtn".
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt::app {

class DrivingInput final : public Component {
 public:
  static constexpr const char* kPanel = "RaceCanvas/Controlls/TouchPanel";
  static constexpr const char* kPauseButton = "RaceCanvas/PauseBtn";
  // Degrees the wheel turns for a full lock.
  static constexpr float kWheelLock = 120;

  // Keeps itself across scene loads.
  static DrivingInput* Create();

  void Update() override;

 private:
  int wheelPointer_ = -2;  // the pointer turning the wheel; -2: none
  float lastAngle_ = 0;    // pointer angle about the wheel's centre last frame
  Vec2 wheelCentre_{0};
  float wheelSteer_ = 0;
};

}  // namespace vt::app
