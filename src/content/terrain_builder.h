#pragma once
// The land around a road: a height field shaped from the track's hills,
// flattened under the road and its verges, dropping into ravines where the
// track says so; and its look, as tiles of coloured triangles.
#include <memory>
#include <vector>

#include "content/road_path.h"
#include "content/track_data.h"
#include "platform/core/math.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"

namespace vt {
class GameObject;
}

namespace vt::content {

// Width of the flat verge beside each road edge.
inline constexpr float kVergeWidth = 7;
// The land under the road lies this far below the road's surface.
inline constexpr float kUnderRoad = 0.3f;

// A straight strip of land levelled to a side road (a crossing).
struct FlattenZone {
  Vec3 a{0}, b{0};  // centreline ends, with their heights
  float halfWidth = 4;
};

struct TerrainShape {
  std::shared_ptr<Heightfield> field;
  Vec3 origin{0};  // world position of the grid corner (smallest x and z)
  float spacing = 5;
  float minHeight = 0, maxHeight = 0;
  float lowestRoad = 0;  // the road's lowest surface point
  // Each grid point's horizontal distance from the road's centreline (row-major).
  std::vector<float> roadDistance;

  // World height by bilinear interpolation (clamped to the grid).
  float HeightAt(float x, float z) const;
  Vec3 NormalAt(float x, float z) const;
  bool Contains(float x, float z) const;
};

// Depth of the drop beside the road at sample i on that side (0: none),
// eased in and out at the ends of each drop segment.
std::vector<float> DropDepths(const TrackData& track, const RoadPath& path, Side side);

TerrainShape ShapeTerrain(const TrackData& track, const RoadPath& path, const std::vector<FlattenZone>& zones);

// The terrain's rolling resistance (grass and dirt); the road has none.
inline constexpr float kOffRoadRollingResistance = 0.12f;

// A render tile seen from afar: of the near tile's (cells + 1)² grid of
// samples, every `step`-th inside, and every sample of its four edges, so
// that it meets a neighbour at any level of detail without a crack (cells a
// multiple of step, at least twice step).
Mesh FarTileMesh(const Mesh& near, int cells, int step);

// A "Terrain" child of `parent` carrying the TerrainCollider (ground layer,
// kOffRoadRollingResistance),
// with render tiles as its children ("Tile_<i>_<k>", each with coarser far meshes).
GameObject* BuildTerrainObject(const TerrainShape& shape, const TrackData& track, GameObject& parent);

}  // namespace vt::content
