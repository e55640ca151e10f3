#pragma once
// Varies the maximum speed of the AI driver on its object. On the
// multiplayer opponent it pulses around the speed the driver had at start
// (the player's bus top speed): kPulseUp above, then kPulseDown below,
// every kPulseSeconds. On any other AI vehicle it picks a random speed
// every 5 s after the first 30 s.
#include "platform/core/component.h"

namespace vt {

class SpeedController : public Component {
 public:
  static constexpr float kPulseUp = 20;
  static constexpr float kPulseDown = 10;
  static constexpr float kPulseSeconds = 3;
  static constexpr float kFirstPulse = 2;

  // Set in the scene: the component sits on the multiplayer opponent.
  bool IsMultiplayerAi = false;
  // The driver's maximum speed at start, km/h.
  float Speed = 0;
  // The next pulse goes down (the last went up).
  bool isChangeSpeed = false;

  // The opponent's pulse: Speed + kPulseUp and Speed - kPulseDown in turn.
  void ChangeAISpeed();
  // A random maximum speed from 50 to 149.
  void ChangeSpeed();

  void Start() override;
};

}  // namespace vt
