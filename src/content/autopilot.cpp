#include "content/autopilot.h"

#include "content/layers.h"
#include "content/racing_line.h"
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
  if (!driver) driver = bus.AddComponent<AIDriver>();
  driver->setMaxSpeed(controller->topSpeed());
  KeepClearOfTraffic(*driver, 0);
  driver->setEnabled(true);
  driver->setWaypointContainer(line);
  return driver;
}

void KeepClearOfTraffic(AIDriver& driver, float laneOffset) {
  driver.setLaneOffset(laneOffset);
  driver.setKeepClear(1u << kVehicleLayer | 1u << kDefaultLayer);
  driver.setPassingRoom(kPassingRoom);
}

void DisengageAutopilot(GameObject& bus) {
  if (auto* driver = bus.GetComponent<AIDriver>()) driver->setEnabled(false);
}

}  // namespace vt::content
