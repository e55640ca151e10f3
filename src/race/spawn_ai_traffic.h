#pragma once
// A traffic spawn point: an invisible marker on the track that creates one
// traffic vehicle when the player's bus first comes within kSpawnDistance.
// Templates come from IngameManager::AllAiTraffic in order, one per spawn
// point reached, from the first in every race (IngameManager::StartTrafficIndex),
// wrapping to the first after the last.
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace vt {

class GameObject;

class SpawnAiTraffic : public Component {
 public:
  static constexpr float kSpawnDistance = 200;
  static constexpr float kCheckSeconds = 0.5f;

  // The vehicle created here drives the track's end section, its waypoint
  // line in reverse (the driver's EndWay and Istwoway).
  bool EndTraffic = false;
  // The spawn point has created its vehicle.
  bool isOnce = false;

  // The repeating check: spawns once the player's bus is near.
  void CheckPlayer();
  // Creates the vehicle (once per spawn point) and stops the check.
  void GenarateStartTraffic();
  // Straight-line distance between two objects' positions.
  static float CheckDistance(const GameObject& a, const GameObject& b);

  // The vehicle created here, if it still exists.
  GameObject* spawned() const { return spawned_.get(); }

  void Start() override;

 private:
  Ref<GameObject> spawned_;
};

// Puts a SpawnAiTraffic (with the marker's EndTraffic) on every
// content::TrafficSpawnPoint under `track` that has none yet. Returns how many.
int ArmTrafficSpawns(GameObject& track);

// Traffic figures of one engine's race, for the race's report.
class TrafficStats final : public Subsystem {
 public:
  static TrafficStats& Of(Engine& engine);
  int spawned = 0;           // vehicles created by spawn points
  int playerCollisions = 0;  // collisions of the player's bus (counted by its track rules)
  int damageEvents = 0;      // those of them that cost the bus strength
};

}  // namespace vt
