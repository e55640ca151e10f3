#include "race/race_hooks.h"

#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"

namespace vt {

namespace {

// Whether `vehicle` is the race's player bus (its root or a part of it).
bool IsPlayerBus(const GameObject& vehicle) {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* player = race ? race->_player.get() : nullptr;
  if (!player) return false;
  for (const Transform* t = &vehicle.transform(); t; t = t->parent())
    if (t->gameObject() == player) return true;
  return false;
}

}  // namespace

void InstallRaceVehicleHooks(Engine& engine) {
  VehicleHooks& hooks = VehicleHooks::Of(engine);

  // Paused, won or lost hold every bus; the opponent's arrival holds all but
  // the player's. Nothing is held without a router.
  hooks.hold = [](const GameObject& vehicle) {
    UIManager* router = UIManager::Obj.get();
    if (!router) return false;
    if (router->isGamePaused || router->IsLevelComplete || router->IsLevelFail) return true;
    return router->isAiReached && !IsPlayerBus(vehicle);
  };

  hooks.extraForce = [](const VehicleController& controller) {
    if (!IngameManager::isShieldActivated || !IsPlayerBus(*controller.gameObject())) return Vec3(0);
    return controller.transform().forward() * IngameManager::kShieldForce;
  };

  hooks.cameraTarget = []() -> GameObject* {
    IngameManager* race = IngameManager::Obj.get();
    return race ? race->_player.get() : nullptr;
  };
}

}  // namespace vt
