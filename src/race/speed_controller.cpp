/*
 * Changes an AI driver's maximum speed on a repeating timer. Start picks the pulse or the random
 * choice once, so changing IsMultiplayerAi later has no effect.
 */
#include "race/speed_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/vehicle/ai_driver.h"

namespace vt {

void SpeedController::Start() {
  if (auto* driver = gameObject()->GetComponent<AIDriver>()) Speed = driver->maxSpeed();
  if (IsMultiplayerAi)
    InvokeRepeating([this] { ChangeAISpeed(); }, kFirstPulse, kPulseSeconds, "ChangeAISpeed");
  else
    InvokeRepeating([this] { ChangeSpeed(); }, 30, 5, "ChangeSpeed");
}

void SpeedController::ChangeAISpeed() {
  auto* driver = gameObject()->GetComponent<AIDriver>();
  if (!driver) return;
  // Computed from the stored starting speed, so pulses do not add up: 100 gives 120, 90, 120.
  driver->setMaxSpeed(isChangeSpeed ? Speed - kPulseDown : Speed + kPulseUp);
  isChangeSpeed = !isChangeSpeed;
}

void SpeedController::ChangeSpeed() {
  if (auto* driver = gameObject()->GetComponent<AIDriver>())
    driver->setMaxSpeed(static_cast<float>(Random::RangeInclusive(50, 149)));
}

}  // namespace vt
