/*
 * Gives a driver its line once: Awake tries first, Start again for a line created in between, and
 * a driver that has one keeps it.
 */
#include "content/racing_line.h"

#include "content/autopilot.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/ai_driver.h"

namespace vt::content {

bool RacingLine::Attach() {
  auto* driver = gameObject()->GetComponent<AIDriver>();
  if (!driver) return false;
  if (driver->waypointContainer()) return true;
  GameObject* line = GameObject::Find(containerName);
  if (!line) return false;
  FitPassingRoom(*driver, *line);
  driver->setWaypointContainer(line);
  return true;
}

}  // namespace vt::content
