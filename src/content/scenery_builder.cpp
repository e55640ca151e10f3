/*
 * Scatters trees, rocks and houses by seeded trial and error: each loop draws a spot, rejects it
 * when it is too near the road or a crossing or, for trees and houses, too steep, and otherwise
 * adds the prop to the tile it falls in. Tiles gather near mesh, far mesh and collision relative
 * to their own origin, and become game objects only once all props are placed. The three loops
 * share one random generator, so adding, removing or reordering a draw moves what is placed after
 * it.
 */
#include "content/scenery_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "content/layers.h"
#include "content/mesh_builder.h"
#include "content/road_builder.h"
#include "platform/core/game_object.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_renderer.h"

namespace vt::content {

namespace {

constexpr float kChunkSize = 160;
// Beyond this distance from a tile's box its props are drawn simpler: trees
// without trunks and with one cone, houses without door and window, no rocks
// (a boulder there is a pixel or two).
constexpr float kFarDistance = 200;
// Props nearer the road than this get collision boxes; farther ones are out of reach.
constexpr float kCollisionReach = 45;

struct Chunk {
  Mesh mesh;
  Mesh far;
  std::shared_ptr<PhysicsMesh> collision = std::make_shared<PhysicsMesh>();
  Vec3 origin{0};
};

Color Darker(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Stay clear of side roads and of the signals beside them.
bool NearCrossing(const std::vector<FlattenZone>& zones, float x, float z) {
  for (const auto& zone : zones) {
    Vec2 a{zone.a.x, zone.a.z}, b{zone.b.x, zone.b.z}, p{x, z};
    Vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    // The distance is to the nearest point of the zone's centre segment, seen from above; a zone
    // with halfWidth 4 keeps props 12 m away from it.
    if (glm::length(p - (a + ab * t)) < zone.halfWidth + 8) return true;
  }
  return false;
}

}  // namespace

SceneryStats BuildScenery(const TrackData& track, const RoadPath& path, const TerrainShape& terrain,
                          GameObject& parent) {
  SceneryStats stats;
  const SceneryLook& look = track.scenery;
  const float flat = track.roadWidth * 0.5f + kVergeWidth;
  std::mt19937 rng(track.seed * 2654435761u + 3u);
  std::uniform_real_distribution<float> u(0, 1);
  std::map<std::pair<int, int>, Chunk> chunks;
  std::vector<FlattenZone> crossings = CrossingZones(track, path);

  auto chunkAt = [&](float x, float z) -> Chunk& {
    int cx = static_cast<int>(std::floor((x - terrain.origin.x) / kChunkSize));
    int cz = static_cast<int>(std::floor((z - terrain.origin.z) / kChunkSize));
    // The first prop in a tile creates it here, so a tile without props gets no object. A point
    // 170 m past the terrain's origin in x gives cx = 1 and a tile origin 160 m along.
    Chunk& c = chunks[{cx, cz}];
    c.origin = terrain.origin + Vec3(static_cast<float>(cx) * kChunkSize, 0, static_cast<float>(cz) * kChunkSize);
    return c;
  };
  // The factor 0.999 keeps the index below the size even if the draw rounds up to 1: with three
  // colours the top is 2.997, index 2. The list must not be empty.
  auto pick = [&](const std::vector<Color>& list) { return list[static_cast<size_t>(u(rng) * 0.999f * list.size())]; };

  const Vec2 size = terrain.field->size;
  const float hectares = size.x * size.y / 10000.f;
  // Counts follow the land's area up to a cap: 400 x 500 m is 20 hectares, so with look.trees at 1
  // it asks for 240 trees.
  const int treeCount = std::min(900, static_cast<int>(hectares * 12.f * look.trees));
  const int rockCount = std::min(300, static_cast<int>(hectares * 4.f * look.rocks));
  const int houseCount = std::min(40, static_cast<int>(path.length() / 100.f * 2.f * look.houses));
  // Keep to the land: not too close to the edge where the grid ends.
  auto randomPoint = [&]() {
    return Vec2(terrain.origin.x + 10 + u(rng) * (size.x - 20), terrain.origin.z + 10 + u(rng) * (size.y - 20));
  };

  // Only a placed tree advances k, while every attempt counts in tries, so a map with little free
  // ground ends with fewer trees instead of looping for ever.
  for (int k = 0, tries = 0; k < treeCount && tries < treeCount * 4; ++tries) {
    Vec2 p = randomPoint();
    RoadPoint rp = path.Nearest(p.x, p.y);
    if (rp.distance < flat + 4 || NearCrossing(crossings, p.x, p.y)) continue;
    Vec3 n = terrain.NormalAt(p.x, p.y);
    if (n.y < 0.72f) continue;
    float y = terrain.HeightAt(p.x, p.y);
    Chunk& c = chunkAt(p.x, p.y);
    Vec3 local = Vec3(p.x, y - 0.2f, p.y) - c.origin;
    float scale = 0.8f + u(rng) * 0.8f;
    MeshBuilder b(c.mesh), f(c.far);
    b.Place(local, u(rng) * 360.f, Vec3(scale));
    // The far mesh takes over the near one's transform rather than drawing a new turn, so both
    // versions of the tree stand alike.
    f.SetTransform(b.transform());
    Color leaf = pick(look.leaf);
    b.Prism({0, 0, 0}, 0.25f, 0.2f, 1.6f, 4, look.trunk);
    if (u(rng) < 0.6f) {
      // A conifer: two stacked cones (far off, one).
      b.Prism({0, 1.2f, 0}, 1.9f, 0, 3.2f, 6, leaf);
      b.Prism({0, 3.0f, 0}, 1.4f, 0, 2.8f, 6, Darker(leaf, 0.9f));
      f.Prism({0, 1.2f, 0}, 1.9f, 0, 4.6f, 4, leaf);
    } else {
      // A broadleaf crown.
      b.Rock({0, 3.2f, 0}, 2.1f, static_cast<unsigned>(k) + track.seed, leaf);
      f.Rock({0, 3.2f, 0}, 2.1f, static_cast<unsigned>(k) + track.seed, leaf);
    }
    if (rp.distance < flat + kCollisionReach)
      AddCollisionBox(*c.collision, glm::translate(glm::mat4(1), local), {0, 2, 0},
                      {0.6f * scale, 4 * scale, 0.6f * scale});
    ++stats.trees;
    ++k;
  }

  for (int k = 0, tries = 0; k < rockCount && tries < rockCount * 4; ++tries) {
    Vec2 p = randomPoint();
    RoadPoint rp = path.Nearest(p.x, p.y);
    if (rp.distance < flat + 2 || NearCrossing(crossings, p.x, p.y)) continue;
    float y = terrain.HeightAt(p.x, p.y);
    Chunk& c = chunkAt(p.x, p.y);
    Vec3 local = Vec3(p.x, y, p.y) - c.origin;
    float r = 0.6f + u(rng) * 1.8f;
    // Rocks go into the near mesh only, so a tile holding nothing else ends with an empty far mesh
    // and passes null for it below.
    MeshBuilder b(c.mesh);
    b.Rock(local, r, static_cast<unsigned>(k) * 31u + track.seed, look.rock);
    if (rp.distance < flat + kCollisionReach)
      AddCollisionBox(*c.collision, glm::mat4(1), local + Vec3(0, r * 0.25f, 0), Vec3(r * 1.3f, r, r * 1.3f));
    ++stats.rocks;
    ++k;
  }

  // Houses stand near the road, facing it, on level ground.
  for (int k = 0, tries = 0; k < houseCount && tries < houseCount * 30; ++tries) {
    float s = u(rng) * path.length();
    float side = u(rng) < 0.5f ? -1.f : 1.f;
    float off = flat + 8 + u(rng) * 22;
    RoadSample r = path.At(s);
    Vec3 at = r.position + r.right * (side * off);
    RoadPoint rp = path.Nearest(at.x, at.z);
    // The distance is measured again because on a bend another stretch of road can pass closer
    // than the sampled one. Contains is needed as the spot comes from the road, not from
    // randomPoint.
    if (rp.distance < flat + 6 || NearCrossing(crossings, at.x, at.z) || !terrain.Contains(at.x, at.z)) continue;
    if (terrain.NormalAt(at.x, at.z).y < 0.95f) continue;
    float y = terrain.HeightAt(at.x, at.z);
    if (std::abs(y - r.position.y) > 4) continue;  // not down in a ravine, not up a hillside
    Chunk& c = chunkAt(at.x, at.z);
    Vec3 local = Vec3(at.x, y - 0.3f, at.z) - c.origin;
    float yaw = r.heading + (side > 0 ? -90.f : 90.f);  // front door towards the road
    Vec3 dims{6 + u(rng) * 5, 3 + u(rng) * 2.5f, 5 + u(rng) * 3};
    Color wall = pick(look.walls), roof = pick(look.roofs);
    MeshBuilder b(c.mesh), f(c.far);
    b.Place(local, yaw);
    f.SetTransform(b.transform());
    for (MeshBuilder* m : {&b, &f}) {
      m->Box({0, dims.y * 0.5f, 0}, dims, wall, wall, wall);
      m->Roof({0, dims.y * 0.5f, 0}, dims + Vec3(0.6f, 0, 0.6f), 1.5f + dims.z * 0.15f, roof);
    }
    // Centred 0.02 in front of the wall, the 0.05 thick door stands out by 0.045, which keeps its
    // face from flickering against the wall's.
    b.Box({0, 1.0f, dims.z * 0.5f + 0.02f}, {1.1f, 2.0f, 0.05f}, Darker(wall, 0.45f));
    b.Box({dims.x * 0.3f, dims.y * 0.6f, dims.z * 0.5f + 0.02f}, {1.2f, 1.0f, 0.05f}, Color::FromRgba8(70, 90, 120));
    // Has to repeat the move and turn given to b.Place, or the box would not match the walls.
    // There is no reach test as for trees: a house is at most flat + 30 from the road.
    glm::mat4 place = glm::translate(glm::mat4(1), local) * glm::mat4_cast(EulerToQuat({0, yaw, 0}));
    AddCollisionBox(*c.collision, place, {0, dims.y * 0.5f, 0}, dims);
    ++stats.houses;
    ++k;
  }

  GameObject* root = GameObject::Create("Scenery", &parent);
  for (auto& [key, c] : chunks) {
    GameObject* obj =
        GameObject::Create("Scenery_" + std::to_string(key.first) + "_" + std::to_string(key.second), root);
    obj->transform().setLocalPosition(c.origin);
    auto* r = obj->AddComponent<MeshRenderer>();
    r->setSharedMesh(Share(std::move(c.mesh)));
    r->setFarMesh(c.far.indices.empty() ? nullptr : Share(std::move(c.far)), kFarDistance);
    if (!c.collision->indices.empty()) {
      obj->setLayer(kGroundLayer);
      obj->AddComponent<MeshCollider>()->setSharedMesh(c.collision);
    }
  }
  return stats;
}

}  // namespace vt::content
