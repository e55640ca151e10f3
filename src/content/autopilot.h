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
// Sets `driver` to keep `laneOffset` metres right of the racing line and to
// pass vehicles (buses, traffic, scripted cars) and obstacles with a gap
// within its passing room (3 m, enough on the narrowest track), or to follow
// them. The autopilot keeps that room; opponents fit it to the road.
void KeepClearOfTraffic(AIDriver& driver, float laneOffset);
// Lets the driver go as far from `line` (a track's racing line) to pass as the
// road beside it allows; keeps its setting when the line does not say.
void FitPassingRoom(AIDriver& driver, const GameObject& line);
// Removes the autopilot's hold on the bus: the driver is disabled and the
// bus goes back to the player's controls.
void DisengageAutopilot(GameObject& bus);

}  // namespace vt::content
