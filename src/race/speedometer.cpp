/*
 * Each update looks up the player's bus afresh through the race manager, so a missing manager, bus
 * or controller blanks the label.
 */
#include "race/speedometer.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/ingame_manager.h"

namespace vt {

void Speedometer::Update() {
  Text* t = label.get();
  if (!t) return;
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  auto* vc = bus ? bus->GetComponent<VehicleController>() : nullptr;
  // Reversing shows a positive figure: -12.6 reads 13.
  t->text = vc ? std::to_string(static_cast<int>(std::lround(std::abs(vc->forwardSpeed())))) : "";
}

}  // namespace vt
