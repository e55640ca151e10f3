// Rays over a real track: the physics world's own walk (one grid over the
// road's, rails' and scenery's triangles, the terrain and the other static
// objects, its copy of the moving bounds) against Bullet's own tests on the
// same world.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "content_fixture.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/world_impl.h"

namespace vt::test {
namespace {

using detail::ObjectKind;
using detail::ObjectRecord;

// Every result a ray reports, in order, with the nearest kept as Bullet's
// closest-hit callback keeps it.
struct Recorder final : btCollisionWorld::ClosestRayResultCallback {
  struct Hit {
    const btCollisionObject* co;
    uint32_t fraction, nx, ny, nz;  // bit patterns
    int part, triangle;
    bool operator==(const Hit&) const = default;
  };
  // Only `only`'s results, if given.
  Recorder(const btVector3& from, const btVector3& to, bool triggers, float start = 1,
           const btCollisionObject* only = nullptr)
      : ClosestRayResultCallback(from, to), triggers_(triggers), only_(only) {
    m_closestHitFraction = start;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* rec = static_cast<ObjectRecord*>(co->getUserPointer());
    return rec && (triggers_ || rec->kind != ObjectKind::Trigger) && (!only_ || co == only_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
    const btVector3& n = r.m_hitNormalLocal;
    hits.push_back({r.m_collisionObject, std::bit_cast<uint32_t>(r.m_hitFraction), std::bit_cast<uint32_t>(n.x()),
                    std::bit_cast<uint32_t>(n.y()), std::bit_cast<uint32_t>(n.z()),
                    r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1,
                    r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
    return ClosestRayResultCallback::addSingleResult(r, world);
  }
  std::vector<Hit> hits;

 private:
  bool triggers_;
  const btCollisionObject* only_;
};

struct Ray {
  btVector3 from, to;
};

class TrackRaysTest : public ContentFixture {
 protected:
  PhysicsWorld::Impl& World() { return PhysicsWorld::Of(engine()).impl(); }

  // Level 10 as a race starts it; its road, and the road's collision mesh (null if either is missing).
  const PhysicsMesh* LevelTen(GameObject*& road) {
    Level(10);
    Frames(2);
    road = GameObject::Find("Road");
    const MeshCollider* collider = road ? road->GetComponent<MeshCollider>() : nullptr;
    return collider ? collider->sharedMesh().get() : nullptr;
  }

  // Rays of every kind a race casts, and the awkward ones, over the road.
  std::vector<Ray> Rays(const PhysicsMesh& road) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Ray> rays;
    const size_t triangles = road.indices.size() / 3;
    for (int i = 0; i < 1500; ++i) {
      size_t t = static_cast<size_t>(unit(rng) * float(triangles - 1));
      const Vec3& a = road.vertices[road.indices[3 * t]];
      const Vec3& b = road.vertices[road.indices[3 * t + 1]];
      const Vec3& c = road.vertices[road.indices[3 * t + 2]];
      float u = unit(rng), v = unit(rng);
      if (u + v > 1) u = 1 - u, v = 1 - v;
      const Vec3 p = a + (b - a) * u + (c - a) * v;
      const float yaw = unit(rng) * 6.2831853f;
      const btVector3 ahead(std::sin(yaw), 0, std::cos(yaw));
      const btVector3 at = detail::ToBt(p);
      rays.push_back({at + btVector3(0, 1.1f, 0), at - btVector3(0, 0.4f, 0)});                        // a wheel's
      rays.push_back({at + btVector3(0, 0.8f, 0), at + btVector3(0, 0.8f, 0) + ahead * 50});           // look-ahead
      rays.push_back({at + btVector3(0, 3, 0), at + btVector3(ahead.x() * 80, -20, ahead.z() * 80)});  // slanting
      rays.push_back(
          {at + btVector3(0, 40, 0), at + btVector3(ahead.x() * 1e4f, -400, ahead.z() * 1e4f)});  // very long
      // Straight down through a vertex and an edge's middle, where
      // neighbouring triangles meet at the same distance.
      const btVector3 vertex = detail::ToBt(a), edge = detail::ToBt((a + b) * 0.5f);
      rays.push_back({vertex + btVector3(0, 1, 0), vertex - btVector3(0, 1, 0)});
      rays.push_back({edge + btVector3(0, 1, 0), edge - btVector3(0, 1, 0)});
      // Starting in the triangle's plane, along it and out of it.
      rays.push_back({detail::ToBt(p), detail::ToBt(p + (b - a) * 3.f)});
      rays.push_back({detail::ToBt(p), at + btVector3(0, -2, 0)});
      // Along the x and z lines of the vertex (a grid line, were cells that wide).
      rays.push_back({vertex + btVector3(-30, 0.5f, 0), vertex + btVector3(30, -0.5f, 0)});
      rays.push_back({vertex + btVector3(0, 0.5f, -30), vertex + btVector3(0, -0.5f, 30)});
    }
    // Missing everything: above the level, upwards.
    rays.push_back({btVector3(0, 500, 0), btVector3(10, 900, 10)});
    return rays;
  }
};

// The walk, taking one object at a time, against Bullet's own test of that
// object, result by result (the hits, their order, fractions, normals and
// triangles, bit for bit) for each mesh and height field, with a fresh
// callback and one that already holds a nearer hit; then the whole walk
// against Bullet's rayTest, with and without triggers.
TEST_F(TrackRaysTest, GridsAndTheWalkAnswerAsBulletDoes) {
  GameObject* road = nullptr;
  const PhysicsMesh* mesh = LevelTen(road);
  ASSERT_NE(mesh, nullptr);
  const std::vector<Ray> rays = Rays(*mesh);

  PhysicsWorld::Impl& w = World();
  int grids = 0, terrains = 0;
  for (auto& c : w.colliders) {
    if (!c->rayMesh && !c->rayTerrain) continue;
    ++grids;
    terrains += c->core->kind() == ColliderCore::Kind::Terrain;
    btCollisionObject* co = c->object.get();
    for (float start : {1.f, 0.4f}) {
      long hits = 0;
      for (const Ray& r : rays) {
        const btTransform from(btMatrix3x3::getIdentity(), r.from), to(btMatrix3x3::getIdentity(), r.to);
        Recorder bullet(r.from, r.to, false, start, co), ours(r.from, r.to, false, start, co);
        btCollisionWorld::rayTestSingle(from, to, co, co->getCollisionShape(), co->getWorldTransform(), bullet);
        w.RayTestScene(r.from, r.to, ours, false);
        ASSERT_EQ(ours.hits, bullet.hits) << c->go->Path() << " ray from " << r.from.x() << " " << r.from.y() << " "
                                          << r.from.z() << " to " << r.to.x() << " " << r.to.y() << " " << r.to.z();
        hits += static_cast<long>(bullet.hits.size());
      }
      if (start == 1 && c->go == road) {
        EXPECT_GT(hits, static_cast<long>(rays.size()) / 2) << "the table's rays must meet the road";
      }
      if (start == 1 && c->core->kind() == ColliderCore::Kind::Terrain) {
        EXPECT_GT(hits, 500) << "and the terrain beside and under it";
      }
    }
  }
  EXPECT_GE(grids, 3);  // the road, its rails and the terrain at least
  EXPECT_EQ(terrains, 1);

  long found = 0;
  for (bool triggers : {false, true}) {
    for (const Ray& r : rays) {
      Recorder bullet(r.from, r.to, triggers), ours(r.from, r.to, triggers);
      w.world->rayTest(r.from, r.to, bullet);
      w.RayTestScene(r.from, r.to, ours, triggers);
      ASSERT_EQ(ours.hasHit(), bullet.hasHit());
      if (!bullet.hasHit()) continue;
      ++found;
      EXPECT_EQ(ours.m_collisionObject, bullet.m_collisionObject);
      EXPECT_EQ(ours.m_closestHitFraction, bullet.m_closestHitFraction);
      EXPECT_EQ(ours.m_hitNormalWorld, bullet.m_hitNormalWorld);
    }
  }
  EXPECT_GT(found, static_cast<long>(rays.size()));
}

// Wheels' rays, each moving a little a step over the road, answered through
// the wheel's neighbourhood (kept from ray to ray) exactly as by the walk
// alone (every result, in order, bit for bit) and by Bullet's rayTest, with a
// fresh callback and one that already holds a nearer hit; a neighbourhood
// gathered before the road goes away no longer meets it.
TEST_F(TrackRaysTest, NeighbourhoodsAnswerAsTheWalkAndBulletDo) {
  GameObject* road = nullptr;
  const PhysicsMesh* mesh = LevelTen(road);
  ASSERT_NE(mesh, nullptr);
  PhysicsWorld::Impl& w = World();
  const btCollisionObject* roadObject = nullptr;
  for (auto& c : w.colliders)
    if (c->go == road) roadObject = c->object.get();
  ASSERT_NE(roadObject, nullptr);

  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  const size_t triangles = mesh->indices.size() / 3;
  auto check = [&](const btVector3& from, const btVector3& to, float start,
                   detail::StaticRayIndex::Neighbourhood& near) {
    Recorder bullet(from, to, false, start), walk(from, to, false, start), ours(from, to, false, start);
    w.world->rayTest(from, to, bullet);
    w.RayTestScene(from, to, walk, false);
    w.RayTestScene(from, to, ours, false, &near);
    EXPECT_EQ(ours.hits, walk.hits) << "ray from " << from.x() << " " << from.y() << " " << from.z();
    EXPECT_EQ(ours.hasHit(), bullet.hasHit());
    if (!ours.hasHit() || !bullet.hasHit()) return ours;
    EXPECT_EQ(ours.m_collisionObject, bullet.m_collisionObject);
    EXPECT_EQ(ours.m_closestHitFraction, bullet.m_closestHitFraction);
    EXPECT_EQ(ours.m_hitNormalWorld, bullet.m_hitNormalWorld);
    return ours;
  };
  long onRoad = 0, elsewhere = 0;
  struct Kept {
    Ray ray;
    detail::StaticRayIndex::Neighbourhood near;
  };
  std::vector<Kept> kept;
  for (float start : {1.f, 0.4f}) {
    for (int wheel = 0; wheel < 250; ++wheel) {
      const size_t t = static_cast<size_t>(unit(rng) * float(triangles - 1));
      const btVector3 p = detail::ToBt(mesh->vertices[mesh->indices[3 * t]]);
      const float yaw = unit(rng) * 6.2831853f, pace = 0.02f + 0.6f * unit(rng), tilt = 0.2f * (unit(rng) - 0.5f);
      const btVector3 ahead(std::sin(yaw), 0, std::cos(yaw)), side(ahead.z(), 0, -ahead.x());
      detail::StaticRayIndex::Neighbourhood near;
      Ray ray;
      bool last = false;  // whether the last ray met the road
      for (int step = 0; step < 40; ++step) {
        // Bobbing and leaning a little, as a suspension's mounting does.
        const float s = float(step);
        ray.from = p + ahead * (pace * s) + btVector3(0, 0.6f + 0.1f * std::sin(s), 0);
        ray.to = ray.from + btVector3(0, -0.95f, 0) + side * (tilt * std::cos(0.3f * s));
        const Recorder r = check(ray.from, ray.to, start, near);
        last = r.m_collisionObject == roadObject;
        onRoad += last;
        elsewhere += r.hasHit() && r.m_collisionObject != roadObject;
      }
      if (start == 1 && last) kept.push_back({ray, std::move(near)});
    }
  }
  EXPECT_GT(onRoad, 3000) << "the wheels must meet the road";
  EXPECT_GT(elsewhere, 3000) << "and the ground beside it";

  ASSERT_GT(kept.size(), 10u);
  GameObject::Destroy(road);
  Frames(1);
  for (Kept& k : kept) EXPECT_NE(check(k.ray.from, k.ray.to, 1, k.near).m_collisionObject, roadObject);
}

}  // namespace
}  // namespace vt::test
