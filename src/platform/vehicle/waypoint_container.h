#pragma once
// A line of waypoints: the container's children tagged "Waypoint", in order.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt {

class Transform;

class WaypointContainer final : public Component {
 public:
  // The children tagged "Waypoint", in sibling order (read afresh on each call).
  std::vector<Transform*> waypoints() const;
  // Their world positions.
  std::vector<Vec3> positions() const;
  // A closed line drives from the last waypoint back to the first.
  bool loop() const { return loop_; }
  void setLoop(bool l) { loop_ = l; }

 private:
  bool loop_ = false;
};

}  // namespace vt
