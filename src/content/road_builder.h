#pragma once
// The road: its surface mesh with lane markings as vertex colours, its
// collider, guard rails where the track asks for them, walls across both
// ends, and the side roads of crossings.
#include <vector>

#include "content/road_path.h"
#include "content/terrain_builder.h"
#include "content/track_data.h"

namespace vt {
class GameObject;
}

namespace vt::content {

// Side roads leave the main road this far on each side of a crossing.
inline constexpr float kSideRoadLength = 40;
inline constexpr float kSideRoadWidth = 8;

// The strips of level land under each crossing's side roads.
std::vector<FlattenZone> CrossingZones(const TrackData& track, const RoadPath& path);

// Children of `parent`: "Road" (MeshCollider, ground layer; its surface drawn
// by its children "RoadPiece_<k>", with cheaper meshes farther off),
// "Rails" when any segment has one, "RoadEnd_Start" and "RoadEnd_Finish",
// and "SideRoads" for crossings.
void BuildRoadObjects(const TrackData& track, const RoadPath& path, GameObject& parent);

}  // namespace vt::content
