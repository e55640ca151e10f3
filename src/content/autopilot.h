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
// How far from the racing line a driver may go to pass: the tracks are at
// least 11 m wide, so a bus 3 m off the centre keeps a metre of road.
inline constexpr float kPassingRoom = 3;
// Sets `driver` to keep `laneOffset` metres right of the racing line and to
// pass vehicles (buses, traffic, scripted cars) with a gap or follow them.
void KeepClearOfTraffic(AIDriver& driver, float laneOffset);
// Removes the autopilot's hold on the bus: the driver is disabled and the
// bus goes back to the player's controls.
void DisengageAutopilot(GameObject& bus);

}  // namespace vt::content
