#pragma once
// The objects a race finds on a track by name and tag, placed by distance
// along the road:
//   "Player_posi", "AI_Posi_1"         start positions (marker meshes the race hides)
//   "Finish"       (tag "Finish")      trigger across the road, under an arch
//   "Booster_<k>"  (tag "Booster")     trigger pads on the racing line
//   "FailCube_<k>" (tag "FailCube")    triggers in the ravines beside drops, and
//                                      "FailCube_Below" under the whole land
//   "AI_CAR_TRIGGER_<k>" (tag "AI_CAR_TRIGGER") zones with a ScriptedVehicleZone
//                                      naming "AICar_<k>", a scripted vehicle with a PathMover
//   "TrafficSpawn_<k>"                 spawn points with a TrafficSpawnPoint
//   "Waypoints_TRACK"                  the racing line (road centre, start to past the finish)
//   "AI_START_WAYPOINT"                traffic line in the right lane, start to end section,
//                                      then off the road onto the right verge
//   "AI_END_WAYPOINT"                  traffic line in the left lane over the end section,
//                                      in track order (end traffic drives it in reverse),
//                                      leaving the road onto the left verge before it
//                                      (a vehicle that drives a line to its end parks there)
//   "Signal_<k>_A" / "Signal_<k>_B"    (tags "Redsignal"/"Greensignal") stop lines with a
//                                      TrafficSignal, for each direction of a crossing
//   "Obstacle_<k>" (tag "Obstacle")    solid road blocks at the lane's edge
// Waypoints are children tagged "Waypoint" with names unique on the track;
// those of the two traffic lines carry lane-wide trigger boxes, so that a
// traffic vehicle's forward ray finds the waypoint ahead of it.
#include "content/road_path.h"
#include "content/terrain_builder.h"
#include "content/track_data.h"

namespace vt {
class GameObject;
}

namespace vt::content {

inline constexpr float kTrackWaypointStep = 10;
inline constexpr float kTrafficWaypointStep = 10;
// Distance from the road's edge to the centre of a traffic lane.
inline constexpr float kTrafficKerbClearance = 1.8f;
// Traffic spawn points stand this far short of a waypoint of their line.
inline constexpr float kSpawnBeforeWaypoint = 8;
// The traffic lines' pull-offs run this far out from the road's edge, on its
// flat verge (see route_objects.cpp); the track wants no rail there.
inline constexpr float kPullOffLateral = 3.5f;

struct TrackContext {
  const TrackData& track;
  const RoadPath& path;
  const TerrainShape& terrain;
  GameObject& parent;

  float halfWidth() const { return track.roadWidth * 0.5f; }
  // Centre of the right traffic lane of a two-way road (left lane: the
  // negative), kTrafficKerbClearance in from the edge: far enough from the
  // centre line that a bus on the racing line passes traffic with room to
  // spare (a quarter of the width leaves none between a bus and a truck).
  float laneOffset() const { return halfWidth() - kTrafficKerbClearance; }
};

// Start, finish, boosters, fail zones, signals and obstacles.
void BuildPlacementObjects(const TrackContext& ctx);
// The three waypoint lines, traffic spawn points and scripted vehicles.
void BuildRouteObjects(const TrackContext& ctx);

// Places `child` (already under `parent`) at a point given in the parent's
// parent's space, keeping the child's world rotation as the parent's.
void PlaceInParent(GameObject& child, const GameObject& parent, const Vec3& point);

}  // namespace vt::content
