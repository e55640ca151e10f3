/*
 * Finds the bus's controller and the scene's racing line, then sets up an AIDriver with speed
 * limit, lane and obstacle layers before handing it the line. Both lookups come first, so a
 * refusal leaves the bus unchanged.
 */
#include "content/autopilot.h"

#include "content/layers.h"
#include "content/racing_line.h"
#include "content/track_markers.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vt::content {

AIDriver* EngageAutopilot(GameObject& bus) {
  auto* controller = bus.GetComponent<VehicleController>();
  if (!controller) {
    Debug::LogWarning("autopilot: " + bus.name() + " has no vehicle controller");
    return nullptr;
  }
  GameObject* line = GameObject::Find(kRacingLineName);
  if (!line) {
    Debug::LogWarning(std::string("autopilot: no \"") + kRacingLineName + "\" in the scene");
    return nullptr;
  }
  auto* driver = bus.GetComponent<AIDriver>();
  // Reuses a driver left by an earlier engagement: disengaging only disables it, so repeated calls
  // add no second one.
  if (!driver) driver = bus.AddComponent<AIDriver>();
  driver->setMaxSpeed(controller->topSpeed());
  KeepClearOfTraffic(*driver, 0);
  driver->setEnabled(true);
  driver->setWaypointContainer(line);
  return driver;
}

namespace {

// A bus passing at the edge of its room keeps this much road beside it (m):
// half its width and a little more.
constexpr float kEdgeClearance = 1.7f;

}  // namespace

void KeepClearOfTraffic(AIDriver& driver, float laneOffset) {
  driver.setLaneOffset(laneOffset);
  // A bit mask with one bit per layer; vehicles and obstacles on other layers are not in it.
  driver.setKeepClear(1u << kVehicleLayer | 1u << kDefaultLayer);
}

void FitPassingRoom(AIDriver& driver, const GameObject& line) {
  // Half the road less the clearance: a 10 m road gives 10 * 0.5 - 1.7 = 3.3 m to either side.
  if (auto* road = line.GetComponent<RoadWidth>()) driver.setPassingRoom(road->metres * 0.5f - kEdgeClearance);
}

void DisengageAutopilot(GameObject& bus) {
  if (auto* driver = bus.GetComponent<AIDriver>()) driver->setEnabled(false);
}

}  // namespace vt::content
