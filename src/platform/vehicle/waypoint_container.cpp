/*
 * Gathers the tagged children afresh on each call, leaving out those already marked for
 * destruction, so the positions match the waypoints one for one in sibling order.
 */
#include "platform/vehicle/waypoint_container.h"

#include "platform/core/game_object.h"

namespace vt {

std::vector<Transform*> WaypointContainer::waypoints() const {
  std::vector<Transform*> out;
  for (Transform* ch : transform().children())
    if (!ch->gameObject()->destroyPending() && ch->gameObject()->CompareTag("Waypoint")) out.push_back(ch);
  return out;
}

std::vector<Vec3> WaypointContainer::positions() const {
  std::vector<Vec3> out;
  for (Transform* t : waypoints()) out.push_back(t->position());
  return out;
}

}  // namespace vt
