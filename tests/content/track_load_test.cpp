// Every level's track loads from its file and holds what the race, the
// traffic and the autopilot look for, laid out so that they can work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/level_catalog.h"
#include "content/road_path.h"
#include "content/terrain_builder.h"
#include "content/track_markers.h"
#include "content/traffic_signal.h"
#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/path_mover.h"

namespace vt::test {
namespace {

using content::kLevelCount;

class TrackLoadTest : public ContentFixture, public ::testing::WithParamInterface<int> {
 protected:
  static GameObject* Child(GameObject* root, const std::string& name) {
    Transform* t = root->transform().Find(name);
    return t ? t->gameObject() : nullptr;
  }
  // A world point inside a box collider's volume?
  static bool Inside(const BoxCollider& box, const Vec3& world) {
    Vec3 local = box.transform().InverseTransformPoint(world) - box.center();
    Vec3 h = box.size() * 0.5f;
    return std::abs(local.x) <= h.x && std::abs(local.y) <= h.y && std::abs(local.z) <= h.z;
  }
};

TEST_P(TrackLoadTest, LoadsWithEveryObjectTheRaceLooksFor) {
  const int level = GetParam();
  LogCapture log;
  GameObject* lvl = Level(level);
  content::TrackLoader* loader = Loader(lvl);
  ASSERT_TRUE(loader->built());
  EXPECT_FALSE(loader->usedFallback());
  for (const auto& line : log.lines()) ADD_FAILURE() << "log: " << line;

  // Named and tagged objects, found as the race finds them.
  GameObject* start = GameObject::Find("Player_posi");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(GameObject::Find("AI_Posi_1"), nullptr);
  EXPECT_NE(start->GetComponent<MeshRenderer>(), nullptr);
  GameObject* finish = GameObject::FindWithTag("Finish");
  ASSERT_NE(finish, nullptr);
  ASSERT_NE(finish->GetComponent<BoxCollider>(), nullptr);
  EXPECT_TRUE(finish->GetComponent<BoxCollider>()->isTrigger());
  EXPECT_FALSE(GameObject::FindGameObjectsWithTag("Booster").empty());
  EXPECT_GE(GameObject::FindGameObjectsWithTag("FailCube").size(), 1u);
  ASSERT_NE(GameObject::Find("FailCube_Below"), nullptr);

  auto zones = GameObject::FindGameObjectsWithTag("AI_CAR_TRIGGER");
  ASSERT_FALSE(zones.empty());
  for (auto* z : zones) {
    auto* link = z->GetComponent<content::ScriptedVehicleZone>();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->AICar(), nullptr) << z->name();
    EXPECT_FALSE(link->AICar()->IsMoving());
    EXPECT_TRUE(z->GetComponent<BoxCollider>()->isTrigger());
  }

  // Waypoint lines: children tagged "Waypoint", names unique on the track.
  std::set<std::string> names;
  for (const char* c : {"Waypoints_TRACK", "AI_START_WAYPOINT", "AI_END_WAYPOINT"}) {
    GameObject* container = GameObject::Find(c);
    ASSERT_NE(container, nullptr) << c;
    ASSERT_GE(container->transform().childCount(), 3) << c;
    for (auto* ch : container->transform().children()) {
      EXPECT_TRUE(ch->gameObject()->CompareTag("Waypoint"));
      EXPECT_TRUE(names.insert(ch->gameObject()->name()).second) << "duplicate " << ch->gameObject()->name();
    }
  }

  // Traffic spawn points: some on the end section, some not.
  int spawns = 0, ends = 0;
  for (auto& o : engine().objects())
    if (auto* sp = o->GetComponent<content::TrafficSpawnPoint>()) {
      ++spawns;
      ends += sp->EndTraffic ? 1 : 0;
    }
  EXPECT_GT(spawns - ends, 0);
  EXPECT_GT(ends, 0);

  // Signals come in pairs, one per direction, with a trigger stop line.
  auto red = GameObject::FindGameObjectsWithTag(content::TrafficSignal::kRedTag);
  auto green = GameObject::FindGameObjectsWithTag(content::TrafficSignal::kGreenTag);
  EXPECT_EQ((red.size() + green.size()) % 2, 0u);
  for (auto* list : {&red, &green})
    for (auto* s : *list) EXPECT_NE(s->GetComponent<content::TrafficSignal>(), nullptr);

  for (auto* o : GameObject::FindGameObjectsWithTag("Obstacle")) {
    ASSERT_NE(o->GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(o->GetComponent<BoxCollider>()->isTrigger());
  }

  // The race keeps a bus's own rotation at the start: the road must head +Z there.
  EXPECT_NEAR(start->transform().forward().z, 1.f, 1e-3f);

  // Sized for the clock: 10 m/s over the limit on level 1 to 15 m/s on level
  // 15, so that the margin left to a good driver falls with the level.
  const float limit = content::LevelTimeLimit(level);
  EXPECT_GT(loader->info().raceDistance, 9.5f * limit);
  EXPECT_LT(loader->info().raceDistance, 16.5f * limit);
  EXPECT_LT(loader->info().maxGrade, 0.09f);
  // Every triangle winds the way its normals face (front faces outwards);
  // the land, smoothly shaded, faces up.
  // Far levels of detail too: each cheaper than the one before, and inside
  // the main mesh's bounds (which culling uses), give or take a metre.
  int farLevels = 0;
  for (auto* r : lvl->GetComponentsInChildren<MeshRenderer>(true)) {
    const bool land = r->gameObject()->transform().parent()->gameObject()->name() == "Terrain";
    const Mesh& main = *r->sharedMesh();
    int before = main.triangleCount() + 1;
    std::vector<const Mesh*> levels{&main};
    for (const auto& l : r->lods())
      if (l.mesh) levels.push_back(l.mesh.get());
    farLevels += static_cast<int>(levels.size()) - 1;
    for (const Mesh* detail : levels) {
      const Mesh& m = *detail;
      ASSERT_TRUE(m.IsValid()) << r->gameObject()->Path();
      EXPECT_LT(m.triangleCount(), before) << r->gameObject()->Path();
      before = m.triangleCount();
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(m.bounds.min, main.bounds.min - Vec3(1)))) << r->gameObject()->Path();
      EXPECT_TRUE(glm::all(glm::lessThanEqual(m.bounds.max, main.bounds.max + Vec3(1)))) << r->gameObject()->Path();
      int wrong = 0;
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3& a = m.positions[m.indices[t]];
        Vec3 n = glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
        if ((land ? n.y : glm::dot(n, m.normals[m.indices[t]])) <= 0) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << r->gameObject()->Path();
    }
  }
  EXPECT_GT(farLevels, 0);
  // Drawn in chunks, a frame shows a part of this; the whole stays modest.
  EXPECT_LT(loader->info().renderTriangles, 150000);
  RecordProperty("renderTriangles", loader->info().renderTriangles);
}

// The land never covers the road, fail zones stay off the road and its
// verges, and the racing line keeps to the road.
TEST_P(TrackLoadTest, LandAndFailZonesLeaveTheRoadClear) {
  const int level = GetParam();
  GameObject* lvl = Level(level);
  GameObject* road = Child(lvl, "Road");
  ASSERT_NE(road, nullptr);
  auto* terrainObj = Child(lvl, "Terrain");
  ASSERT_NE(terrainObj, nullptr);
  const auto& field = *terrainObj->GetComponent<TerrainCollider>()->terrainData();
  const Vec3 origin = terrainObj->transform().position();
  const PhysicsMesh& roadMesh = *road->GetComponent<MeshCollider>()->sharedMesh();

  std::vector<BoxCollider*> fails;
  for (auto* f : GameObject::FindGameObjectsWithTag("FailCube")) fails.push_back(f->GetComponent<BoxCollider>());

  // Road collider vertices come in pairs: left and right edge of each sample.
  int covered = 0, inFail = 0;
  for (size_t i = 0; i < roadMesh.vertices.size(); ++i) {
    const Vec3& edge = roadMesh.vertices[i];
    float h = origin.y + field.HeightAt(edge.x - origin.x, edge.z - origin.z);
    if (h > edge.y + 0.01f) {
      ++covered;
      if (covered < 6)
        printf("covered at vertex %zu (%.1f %.1f %.1f) by %.2f\n", i, edge.x, edge.y, edge.z, h - edge.y);
    }
    Vec3 bus = edge + Vec3(0, 1.5f, 0);
    for (auto* f : fails)
      if (Inside(*f, bus)) ++inFail;
  }
  EXPECT_EQ(covered, 0);
  EXPECT_EQ(inFail, 0);

  // Nor does the land as drawn, at any level of detail: its triangles'
  // heights over the road's edges.
  int drawnCovering = 0, edgesUnderFarLand = 0;
  for (Transform* tile : terrainObj->transform().children()) {
    auto* r = tile->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->sharedMesh());
    std::vector<const Mesh*> levels{r->sharedMesh().get()};
    for (const auto& l : r->lods()) levels.push_back(l.mesh.get());
    const Bounds& box = r->sharedMesh()->bounds;
    std::vector<Vec3> edges;  // in the tile's space
    for (const Vec3& v : roadMesh.vertices) {
      Vec3 local = v - origin;
      if (local.x >= box.min.x && local.x <= box.max.x && local.z >= box.min.z && local.z <= box.max.z)
        edges.push_back(local);
    }
    if (levels.size() > 1) edgesUnderFarLand += static_cast<int>(edges.size());
    for (const Mesh* m : levels)
      for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const Vec3& a = m->positions[m->indices[t]];
        const Vec3& b = m->positions[m->indices[t + 1]];
        const Vec3& c = m->positions[m->indices[t + 2]];
        const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        for (const Vec3& e : edges) {
          const float u = ((e.x - a.x) * (c.z - a.z) - (c.x - a.x) * (e.z - a.z)) / det;
          const float w = ((b.x - a.x) * (e.z - a.z) - (e.x - a.x) * (b.z - a.z)) / det;
          if (u < 0 || w < 0 || u + w > 1) continue;
          if (a.y + u * (b.y - a.y) + w * (c.y - a.y) > e.y + 0.01f) ++drawnCovering;
        }
      }
  }
  EXPECT_GT(edgesUnderFarLand, 0);
  EXPECT_EQ(drawnCovering, 0);

  // Racing line: every waypoint stands on the road surface.
  for (auto* ch : GameObject::Find("Waypoints_TRACK")->transform().children()) {
    Vec3 p = ch->position();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(p + Vec3(0, 2, 0), {0, -1, 0}, hit, 5.f, 1u << 13)) << ch->gameObject()->name();
    EXPECT_EQ(hit.collider->gameObject()->name(), "Road") << ch->gameObject()->name();
  }
}

// A traffic vehicle created at a spawn point looks ahead 100 units for a
// waypoint of its own line: it must find one.
TEST_P(TrackLoadTest, TrafficSpawnPointsSeeAWaypointOfTheirLine) {
  GameObject* lvl = Level(GetParam());
  (void)lvl;
  Frames(1);
  for (auto& o : engine().objects()) {
    auto* sp = o->GetComponent<content::TrafficSpawnPoint>();
    if (!sp) continue;
    Vec3 origin = o->transform().position() + Vec3(0, 1.1f, 0) + o->transform().forward() * 3.f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, o->transform().forward(), hit, 100.f)) << o->name();
    GameObject* g = hit.collider->gameObject();
    EXPECT_TRUE(g->CompareTag("Waypoint")) << o->name() << " sees " << g->name();
    Transform* parent = g->transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->gameObject()->name(), sp->EndTraffic ? "AI_END_WAYPOINT" : "AI_START_WAYPOINT") << o->name();
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackLoadTest, ::testing::Range(1, kLevelCount + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace vt::test
