#pragma once
// Trees, rocks and houses around the road, merged into one mesh per tile of
// land (so that a renderer can cull them tile by tile), each with a simpler
// far mesh, and one merged collider per tile for the props within reach of
// the road.
#include "content/road_path.h"
#include "content/terrain_builder.h"
#include "content/track_data.h"

namespace vt {
class GameObject;
}

namespace vt::content {

struct SceneryStats {
  int trees = 0, rocks = 0, houses = 0;
};

// "Scenery" under `parent`, with children "Scenery_<i>_<k>".
SceneryStats BuildScenery(const TrackData& track, const RoadPath& path, const TerrainShape& terrain,
                          GameObject& parent);

}  // namespace vt::content
