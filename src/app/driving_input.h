#pragma once
// The player's hands on the bus, in a windowed run and in a headless race
// alike: keyboard, gamepad, and mouse or touch on the on-screen controls,
// written into the scene's DrivingControls every frame.
//   keyboard: arrows or WASD steer, throttle (up, W) and brake (down, S);
//             R takes the reset when it is offered; P pauses and continues;
//             C switches the race camera between the chase and the cab view;
//             Escape (the back key) pauses a running race, or asks to quit
//             it in multiplayer; on the pause page it continues, on the quit
//             page it answers no
//   gamepad:  left stick or d-pad steers; right trigger or A throttle, left
//             trigger or X brakes; Y takes the reset; Start pauses; a
//             press on the right stick switches the race camera's view (Back
//             is the back key, the shoulders set a replay's speed)
//   pointer:  drag the steering wheel round; in touch-button mode a press on
//             the wheel's left or right half steers that way; hold the pedals
// Keys steer like a racing game's: the lock ramps in and back over a few
// frames, and a held key turns less the faster the bus goes. The on-screen
// wheel turns with whatever steers.
// The on-screen controls are found under "RaceCanvas/Controlls/TouchPanel"
// ("SteeringWheel", "Gas", "Brake"); they drive nothing while that panel is
// hidden (the multiplayer countdown, the revive offer).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt::app {

class DrivingInput final : public Component {
 public:
  static constexpr const char* kPanel = "RaceCanvas/Controlls/TouchPanel";
  static constexpr const char* kPauseButton = "RaceCanvas/PauseBtn";
  static constexpr const char* kBackButton = "RaceCanvas/BackBtn";
  static constexpr const char* kResetButton = "RaceCanvas/ResetBtn";
  static constexpr const char* kContinueButton = "RacePages/PausePage/ContinueGame";
  static constexpr const char* kQuitNoButton = "RacePages/IngamQuitPage/NoClick";
  // Degrees the wheel turns for a full lock.
  static constexpr float kWheelLock = 120;
  // Keyboard steering: full locks per second towards a held key, and back
  // to the middle once it is let go.
  static constexpr float kKeySteerIn = 7;
  static constexpr float kKeySteerOut = 10;
  // The share of a full lock a held key gives up at the bus's top speed.
  static constexpr float kKeySteerAtTopSpeed = 0.6f;

  // Keeps itself across scene loads.
  static DrivingInput* Create();

  void Update() override;

 private:
  void HandleRaceKeys();
  // The keyboard's (or d-pad's) steering this frame, ramped.
  float KeySteer(float held, float dt);

  int wheelPointer_ = -2;  // the pointer turning the wheel; -2: none
  float lastAngle_ = 0;    // pointer angle about the wheel's centre last frame
  Vec2 wheelCentre_{0};
  float wheelSteer_ = 0;
  float keySteer_ = 0;
};

}  // namespace vt::app
