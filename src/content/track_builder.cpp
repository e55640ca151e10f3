/*
 * Turns a track file, or an already parsed track, into objects under a parent and tallies the
 * result. LoadTrack parses the text, puts the fallback in its place on failure, and hands over to
 * BuildTrack. BuildTrack lays out the path first, since the land, road, scenery and placements are
 * all built from it.
 */
#include "content/track_builder.h"

#include "content/assets.h"
#include "content/road_builder.h"
#include "content/road_path.h"
#include "content/scenery_builder.h"
#include "content/terrain_builder.h"
#include "content/track_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_renderer.h"

namespace vt::content {

TrackBuildInfo BuildTrack(const TrackData& track, GameObject& parent) {
  RoadPath path(track);
  // Found before the land is shaped, because ShapeTerrain levels the ground along these strips.
  std::vector<FlattenZone> zones = CrossingZones(track, path);
  TerrainShape terrain = ShapeTerrain(track, path, zones);
  BuildTerrainObject(terrain, track, parent);
  BuildRoadObjects(track, path, parent);
  BuildScenery(track, path, terrain, parent);
  TrackContext ctx{track, path, terrain, parent};
  BuildPlacementObjects(ctx);
  BuildRouteObjects(ctx);

  TrackBuildInfo info;
  info.roadLength = path.length();
  info.raceDistance = track.finish - track.start;
  info.terrainSamples = terrain.field->columns * terrain.field->rows;
  info.maxGrade = path.maxGrade();
  for (auto* r : parent.GetComponentsInChildren<MeshRenderer>(true))
    if (r->sharedMesh()) info.renderTriangles += r->sharedMesh()->triangleCount();
  for (auto* c : parent.GetComponentsInChildren<MeshCollider>(true))
    if (c->sharedMesh()) info.colliderTriangles += c->sharedMesh()->triangleCount();
  // The height field's cells are added by hand, two triangles each: 101 columns by 51 rows give 2
  // * 100 * 50 = 10000.
  info.colliderTriangles += 2 * (terrain.field->columns - 1) * (terrain.field->rows - 1);
  return info;
}

TrackBuildInfo LoadTrack(const std::string& path, int level, GameObject& parent, bool* usedFallback) {
  TrackData data;
  // Set before parsing, as ParseTrack carries the level over from its output argument.
  data.level = level;
  std::string error;
  std::vector<std::string> warnings;
  auto text = Assets::ReadText(path);
  bool ok = false;
  if (!text)
    error = "cannot be read";
  else
    ok = ParseTrack(*text, data, error, warnings);
  for (const auto& w : warnings) Debug::LogWarning("track " + path + ": " + w);
  if (!ok) {
    Debug::LogError("track " + path + ": " + error + "; building a plain straight track instead");
    data = FallbackTrack(level);
  }
  if (usedFallback) *usedFallback = !ok;
  return BuildTrack(data, parent);
}

}  // namespace vt::content
