#pragma once
// The autopilot: the vehicle package's AI driver driving the player's bus
// along the track's racing line ("Waypoints_TRACK"), for headless runs and
// tests. The bus keeps its own top speed as the driver's maximum.
namespace vt {
class GameObject;
class AIDriver;
}  // namespace vt

namespace vt::content {

// Puts an enabled AIDriver on `bus` (it needs a VehicleController) driving
// the racing line of the current scene. Null, with a log line, when the bus
// has no controller or the scene no racing line.
AIDriver* EngageAutopilot(GameObject& bus);
// Removes the autopilot's hold on the bus: the driver is disabled and the
// bus goes back to the player's controls.
void DisengageAutopilot(GameObject& bus);

}  // namespace vt::content
