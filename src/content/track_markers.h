#pragma once
// Small data components that the track builder leaves on placement objects
// for the race's own components to read.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace vt {
class PathMover;
}

namespace vt::content {

// On a zone tagged "AI_CAR_TRIGGER": the scripted vehicle the zone sets
// going (its PathMover is the race's `AICar`).
class ScriptedVehicleZone final : public Component {
 public:
  GameObject* car() const { return car_.get(); }
  void setCar(GameObject* car) { car_ = car; }
  // The car's path mover, or null.
  PathMover* AICar() const;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  Ref<GameObject> car_;
};

// On a traffic spawn point: whether the vehicle created there drives the
// track's end section towards the player (the spawn component's `EndTraffic`).
class TrafficSpawnPoint final : public Component {
 public:
  bool EndTraffic = false;
};

// On the racing line ("Waypoints_TRACK"): the width of the road it runs
// down the middle of, for drivers that move aside to pass.
class RoadWidth final : public Component {
 public:
  float metres = 12;
};

}  // namespace vt::content
