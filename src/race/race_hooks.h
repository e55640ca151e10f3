#pragma once
// The race's three hooks into the vehicle package: the race-state flags hold
// the player's bus and the opponent, the shield pushes the player's bus, and
// follow cameras follow the race manager's bus.
namespace vt {

class Engine;

// Installs the hooks on `engine` (they read UIManager::Obj and
// IngameManager::Obj each time, so they hold across scene loads).
void InstallRaceVehicleHooks(Engine& engine);

}  // namespace vt
