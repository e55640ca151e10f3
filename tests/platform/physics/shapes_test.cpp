/*
 * Checks collision shapes mainly by casting rays at them and comparing the hits with heights and
 * distances known from the geometry. Height fields and meshes are shared data: a test fills one,
 * hands it to a collider on an object, and the object's position and scale place it in the world.
 * HeightAt is tested on its own as well, since the terrain rays take their expected heights from
 * it. Malformed data must be logged and leave no collider behind.
 */
#include <cmath>
#include <memory>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"

namespace vt::test {
namespace {

class ShapesTest : public PhysicsFixture {};

// Heights go row by row with x running fastest. The size spans the whole field, not a cell: 17
// samples over 64 make 16 cells of 4 each.
std::shared_ptr<Heightfield> Hills(int n, float size) {
  auto h = std::make_shared<Heightfield>();
  h->columns = h->rows = n;
  h->size = {size, size};
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) h->heights.push_back(3 * std::sin(x * 0.7f) + 2 * std::cos(z * 0.4f));
  return h;
}

TEST_F(ShapesTest, TerrainRaysMeetTheHeightfieldWhereHeightAtSaysAtAnyScale) {
  auto data = Hills(17, 64);
  for (Vec3 scale : {Vec3(1), Vec3(2, 0.5f, 3)}) {
    SCOPED_TRACE(scale.x);
    auto* go = GameObject::Create("Terrain");
    go->transform().setPosition({-10, 5, -20});
    go->transform().setLocalScale(scale);
    go->AddComponent<TerrainCollider>()->setTerrainData(data);
    // The points are local and fall in both triangles of a cell: (12.5, 12.5) lies 0.125 of a cell
    // in on each axis, below the diagonal, while (3.3, 7.9) lies 0.825 and 0.975 in, beyond it.
    for (Vec2 p : {Vec2(3.3f, 7.9f), Vec2(31.1f, 2.2f), Vec2(50.f, 60.5f), Vec2(12.5f, 12.5f)}) {
      Vec3 world = go->transform().TransformPoint({p.x, data->HeightAt(p.x, p.y), p.y});
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast({world.x, 100, world.z}, {0, -1, 0}, hit, 200));
      EXPECT_NEAR(hit.point.y, world.y, 2e-3f);
      EXPECT_EQ(hit.gameObject(), go);
    }
    // Left in place, this terrain could be hit before the one with the next scale.
    GameObject::Destroy(go);
    Frames(1);
  }
}

TEST_F(ShapesTest, HeightAtFollowsTheCellDiagonalAndClampsAtTheEdges) {
  Heightfield h;
  h.columns = h.rows = 2;
  h.size = {1, 1};
  // The shared diagonal joins the two corners of height 1. At (0.25, 0.25) the triangle's plane is
  // x + z, giving 0.5; a split along the other diagonal would give 0, and plain bilinear blending
  // 0.375.
  h.heights = {0, 1, 1, 0};                    // (0,0) (1,0) (0,1) (1,1)
  EXPECT_FLOAT_EQ(h.HeightAt(0.5f, 0.5f), 1);  // on the (1,0)-(0,1) diagonal
  EXPECT_FLOAT_EQ(h.HeightAt(0.25f, 0.25f), 0.5f);
  EXPECT_FLOAT_EQ(h.HeightAt(0.75f, 0.75f), 0.5f);
  // Outside the field the nearest edge counts: x = -5 reads corner (0,0), and x = 9 reads corner
  // (1,0).
  EXPECT_FLOAT_EQ(h.HeightAt(-5, 0), 0);
  EXPECT_FLOAT_EQ(h.HeightAt(9, 0), 1);
}

TEST_F(ShapesTest, MeshColliderIsHitOnItsTrianglesAndBodiesLandOnIt) {
  auto mesh = std::make_shared<PhysicsMesh>();
  // A ramp rising 1 in 2 along z, 10 wide.
  mesh->vertices = {{-5, 0, 0}, {5, 0, 0}, {-5, 5, 10}, {5, 5, 10}};
  // Both triangles are wound so that the cross product of their edges points up, out of the ramp.
  mesh->indices = {0, 2, 1, 1, 2, 3};
  auto* ramp = GameObject::Create("Ramp");
  ramp->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 4}, {0, -1, 0}, hit, 50));
  // The surface is y = z / 2, so z = 4 gives 2. Its normal is (0, 2, -1) divided by the square
  // root of 5. Doubling y for the second collider gives 4 at the same z.
  EXPECT_NEAR(hit.point.y, 2, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 2 / std::sqrt(5.f), 1e-3f);
  // A second collider from the same mesh, scaled, shares it.
  auto* big = GameObject::Create("Big");
  big->transform().setPosition({100, 0, 0});
  big->transform().setLocalScale({1, 2, 1});
  big->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  ASSERT_TRUE(Physics::Raycast({100, 20, 4}, {0, -1, 0}, hit, 50));
  EXPECT_NEAR(hit.point.y, 4, 1e-3f);
  auto* rb = Body(Box("b", {0, 8, 6}, Vec3(1)));
  Seconds(0.6f);
  EXPECT_GT(rb->transform().position().y, 2.5f);  // landed on the slope, not through it
}

TEST_F(ShapesTest, SpheresAndCapsulesHaveTheirSizes) {
  auto* s = GameObject::Create("Sphere");
  s->transform().setPosition({0, 0, 10});
  s->AddComponent<SphereCollider>()->setRadius(2);
  auto* c = GameObject::Create("Capsule");
  c->transform().setPosition({10, 0, 10});
  auto* cap = c->AddComponent<CapsuleCollider>();
  cap->setRadius(1);
  // The height includes the round ends: half of 6 on either side of z = 10, with the straight part
  // from 8 to 12.
  cap->setHeight(6);
  cap->setDirection(2);  // along z: from 7 to 13
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_NEAR(hit.distance, 7, 1e-3f);
  // At z = 11.5 the ray meets the straight part, whose top is one radius up; a capsule standing
  // along y would be missed here.
  ASSERT_TRUE(Physics::Raycast({10, 10, 11.5f}, {0, -1, 0}, hit, 50));
  EXPECT_NEAR(hit.point.y, 1, 0.01f);  // capsules are hit by a convex cast, to a few mm
}

TEST_F(ShapesTest, BadShapeDataIsLoggedAndCollidesWithNothing) {
  LogCapture log;
  auto mesh = std::make_shared<PhysicsMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  mesh->indices = {0, 1, 7};  // index out of range
  GameObject::Create("M")->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  auto h = std::make_shared<Heightfield>();
  h->columns = 3;
  h->rows = 3;
  h->size = {10, 10};
  h->heights = {1, 2};  // too few
  GameObject::Create("T")->AddComponent<TerrainCollider>()->setTerrainData(h);
  Steps(1);
  EXPECT_TRUE(log.Contains("MeshCollider on 'M': bad mesh"));
  EXPECT_TRUE(log.Contains("TerrainCollider on 'T': bad height field"));
  // The ray passes over the area the height field would have covered, so a hit would mean that bad
  // data still made a shape.
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.1f}, {0, -1, 0}, 50));
  EXPECT_EQ(PhysicsWorld::Of(engine()).stats().staticColliders, 0);
}

}  // namespace
}  // namespace vt::test
