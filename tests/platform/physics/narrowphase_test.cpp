// The world's own contact algorithms against Bullet's: the same scene stepped
// in two raw Bullet worlds, one with them registered, must move the same to
// the last bit, with the same manifolds made and freed.
#include "platform/physics/narrowphase.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/physics/raw_bullet_world.h"

namespace vt::test {
namespace {

float Bump(float x, float z) { return 0.6f * std::sin(x * 0.45f) * std::cos(z * 0.35f) + 0.04f * x; }

// Ground of three kinds side by side (a triangle mesh, the same mesh scaled,
// a height field; the first and last with their bounds in our world), turned
// a little or placed as a level's ground is, unturned, and boxes dropped on
// them tumbling: bare boxes, and boxes offset in a compound as a vehicle's
// body is.
class Scene {
 public:
  Scene(bool ours, bool turned) : raw_(ConstructionInfo()), turned_(turned) {
    if (ours) narrowphase_ = std::make_unique<detail::Narrowphase>(raw_.dispatcher);
    world_ = raw_.Make();

    constexpr int kN = 33;
    for (int z = 0; z < kN; ++z)
      for (int x = 0; x < kN; ++x) {
        vertices_.push_back(btVector3(float(x), Bump(float(x), float(z)), float(z)));
        heights_.push_back(Bump(float(x), float(z)));
      }
    for (int z = 0; z + 1 < kN; ++z)
      for (int x = 0; x + 1 < kN; ++x) {
        int a = z * kN + x;
        indices_.insert(indices_.end(), {a, a + kN, a + 1, a + 1, a + kN, a + kN + 1});
      }
    mesh_ =
        std::make_unique<btTriangleIndexVertexArray>(int(indices_.size() / 3), indices_.data(), 3 * int(sizeof(int)),
                                                     int(vertices_.size()), &vertices_[0][0], int(sizeof(btVector3)));
    road_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true, true);
    scaledRoad_ = std::make_unique<btScaledBvhTriangleMeshShape>(road_.get(), btVector3(1.5f, 0.8f, 1.f));
    terrain_ = std::make_unique<btHeightfieldTerrainShape>(kN, kN, heights_.data(), -2.f, 4.f, 1, false);
    if (ours) {  // as the world's ground colliders carry them
      roadBound_ = std::make_unique<detail::GroundBound>(*road_);
      road_->setUserPointer(roadBound_.get());
      terrainBound_ = std::make_unique<detail::GroundBound>(*terrain_);
      terrain_->setUserPointer(terrainBound_.get());
    }
    AddGround(road_.get(), btVector3(0, 0, 0));
    AddGround(scaledRoad_.get(), btVector3(40, 0, 0));
    AddGround(terrain_.get(), btVector3(96, 1, 16));  // the field is centred on its origin

    box_ = std::make_unique<btBoxShape>(btVector3(1.1f, 0.5f, 2.4f));
    box_->setMargin(0.04f);
    vehicle_ = std::make_unique<btCompoundShape>();
    vehicle_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0.3f)), box_.get());
    for (int k = 0; k < 18; ++k) {
      float x = 4 + float(k % 6) * 4.7f + 40.f * float(k / 6 % 3);
      float z = 5 + float(k % 4) * 6.3f;
      btCollisionShape* shape = k % 2 ? static_cast<btCollisionShape*>(vehicle_.get()) : box_.get();
      AddBody(shape,
              btTransform(btQuaternion(0.3f * float(k), 0.2f, 0.1f * float(k % 3)),
                          btVector3(x, 2.5f + 0.3f * float(k % 5), z)),
              btVector3(float(k % 3) - 1, -1, 2.f - float(k % 5)));
    }

    // Compounds thrown along the far edge of each ground, clear of the boxes
    // above, over its rises and dips: one of a box, one of two boxes, one of
    // a sphere. On the mesh the two boxes slide into a low wall; on the
    // scaled mesh they start in a trigger and leave it.
    wall_ = std::make_unique<btBoxShape>(btVector3(14, 0.6f, 0.4f));
    wallObject_ = AddGround(wall_.get(), btVector3(16, 1.f, 26.5f));
    gate_ = std::make_unique<btBoxShape>(btVector3(4, 2, 3));
    gateObject_ = AddGround(gate_.get(), btVector3(45, 1.5f, 30));
    gateObject_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    pair_ = std::make_unique<btCompoundShape>();
    pair_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 1.3f)), box_.get());
    pair_->addChildShape(btTransform(btQuaternion(0.2f, 0, 0), btVector3(0, 0.9f, -1.3f)), box_.get());
    ball_ = std::make_unique<btSphereShape>(0.8f);
    rolling_ = std::make_unique<btCompoundShape>();
    rolling_->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.2f, 0.5f, 0)), ball_.get());
    for (int k = 0; k < 9; ++k) {
      const int ground = k % 3, kind = k / 3;
      btCollisionShape* shape = kind == 0 ? vehicle_.get() : kind == 1 ? pair_.get() : rolling_.get();
      AddBody(shape,
              btTransform(btQuaternion(SIMD_HALF_PI + 0.1f * float(k), 0, 0),
                          btVector3(2 + 40.f * float(ground) + 6.f * float(kind), 2.5f, 29.8f)),
              btVector3(10, -1, k == 3 ? -4.f : 0.f));
    }
  }

  ~Scene() {
    for (auto& b : bodies_) world_->removeRigidBody(b.get());
    for (auto& g : ground_) world_->removeCollisionObject(g.get());
  }

  void Step() { world_->stepSimulation(1.f / 60, 0); }

  int TouchingPoints() const {
    int n = 0;
    for (int i = 0; i < raw_.dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = raw_.dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) n += m->getContactPoint(j).getDistance() < 0.01f;
    }
    return n;
  }
  int Manifolds() const { return raw_.dispatcher.getNumManifolds(); }
  // Bodies touching the wall or the trigger.
  int Touching(bool trigger) const {
    const btCollisionObject* other = trigger ? gateObject_ : wallObject_;
    int n = 0;
    for (int i = 0; i < raw_.dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = raw_.dispatcher.getManifoldByIndexInternal(i);
      if (m->getBody0() != other && m->getBody1() != other) continue;
      bool touching = false;
      for (int j = 0; j < m->getNumContacts(); ++j) touching |= m->getContactPoint(j).getDistance() < 0.01f;
      n += touching;
    }
    return n;
  }
  // Whether a pair is handled by a compound algorithm other than Bullet's.
  bool OwnCompoundAlgorithm() const {
    const btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      auto* a = dynamic_cast<btCompoundCollisionAlgorithm*>(pairs[i].m_algorithm);
      if (a && typeid(*a) != typeid(btCompoundCollisionAlgorithm) &&
          typeid(*a) != typeid(btCompoundCompoundCollisionAlgorithm))
        return true;
    }
    return false;
  }
  const std::vector<std::unique_ptr<btRigidBody>>& bodies() const { return bodies_; }

 private:
  btCollisionObject* AddGround(btCollisionShape* shape, const btVector3& at) {
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(shape);
    co->setWorldTransform(btTransform(turned_ ? btQuaternion(0, 0.05f, 0) : btQuaternion::getIdentity(), at));
    world_->addCollisionObject(co.get());
    ground_.push_back(std::move(co));
    return ground_.back().get();
  }

  void AddBody(btCollisionShape* shape, const btTransform& at, const btVector3& velocity) {
    btVector3 inertia;
    shape->calculateLocalInertia(800, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(800, nullptr, shape, inertia);
    ci.m_startWorldTransform = at;
    auto body = std::make_unique<btRigidBody>(ci);
    body->setLinearVelocity(velocity);
    body->setAngularVelocity(btVector3(0.5f, float(bodies_.size() % 4) * 0.3f, -0.4f));
    world_->addRigidBody(body.get());
    bodies_.push_back(std::move(body));
  }

  static btDefaultCollisionConstructionInfo ConstructionInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = detail::Narrowphase::AlgorithmSize();
    return info;
  }

  RawBulletWorld raw_;
  bool turned_;
  std::unique_ptr<detail::Narrowphase> narrowphase_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<btVector3> vertices_;
  std::vector<int> indices_;
  std::vector<float> heights_;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::unique_ptr<btBvhTriangleMeshShape> road_;
  std::unique_ptr<btScaledBvhTriangleMeshShape> scaledRoad_;
  std::unique_ptr<btHeightfieldTerrainShape> terrain_;
  std::unique_ptr<detail::GroundBound> roadBound_, terrainBound_;
  std::unique_ptr<btBoxShape> box_;
  std::unique_ptr<btCompoundShape> vehicle_, pair_, rolling_;
  std::unique_ptr<btBoxShape> wall_, gate_;
  std::unique_ptr<btSphereShape> ball_;
  std::vector<std::unique_ptr<btCollisionObject>> ground_;
  btCollisionObject* wallObject_ = nullptr;
  btCollisionObject* gateObject_ = nullptr;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

class NarrowphaseTest : public ::testing::TestWithParam<bool> {};

TEST_P(NarrowphaseTest, BodiesOnMeshesHeightFieldsAndBoxesMoveExactlyAsWithBulletsOwnAlgorithms) {
  Scene bullet(false, GetParam()), ours(true, GetParam());
  int touching = 0, wall = 0, inGate = 0, leftGate = 0;
  for (int step = 0; step < 300; ++step) {
    const int gateBefore = bullet.Touching(true);
    bullet.Step();
    ours.Step();
    ASSERT_EQ(ours.Manifolds(), bullet.Manifolds()) << "step " << step;
    ASSERT_EQ(ours.TouchingPoints(), bullet.TouchingPoints()) << "step " << step;
    ASSERT_EQ(ours.Touching(true), bullet.Touching(true)) << "step " << step;
    touching += bullet.TouchingPoints();
    wall += bullet.Touching(false);
    inGate += bullet.Touching(true);
    leftGate += std::max(0, gateBefore - bullet.Touching(true));
    for (size_t i = 0; i < bullet.bodies().size(); ++i) {
      const btTransform& a = bullet.bodies()[i]->getWorldTransform();
      const btTransform& b = ours.bodies()[i]->getWorldTransform();
      ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0) << "body " << i << " at step " << step;
    }
  }
  EXPECT_TRUE(ours.OwnCompoundAlgorithm());
  EXPECT_FALSE(bullet.OwnCompoundAlgorithm());
  // Bodies hit the wall, entered the trigger and left it again; the dropped
  // boxes landed and rest on every kind of ground.
  EXPECT_GT(touching, 1000);
  EXPECT_GT(wall, 0);
  EXPECT_GT(inGate, 0);
  EXPECT_GT(leftGate, 0);
  for (size_t i = 0; i < 18; ++i) {
    const btRigidBody& b = *bullet.bodies()[i];
    EXPECT_LT(b.getLinearVelocity().length(), 0.5f) << "body " << i;
    EXPECT_GT(b.getWorldTransform().getOrigin().y(), -1.5f) << "body " << i;
  }
}

// A box wandering over stepped ground, growing and shrinking, asks the
// ground's bound each move with the span it kept: whenever the bound says the
// ground lies below the box, no triangle reaching into the box's x and z range
// may rise to its bottom.
TEST(GroundBoundTest, SaysTheGroundIsBelowOnlyWhenNoTriangleUnderTheBoxReachesIt) {
  constexpr int kN = 61;  // 120 m across: 30 columns
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  unsigned seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  for (int z = 0; z + 1 < kN; ++z)
    for (int x = 0; x + 1 < kN; ++x) {  // flat tiles 2 m wide, up a slope, each up to 1 m higher
      const float fx = 2.f * float(x), fz = 2.f * float(z), h = 0.06f * (fx + fz) + next();
      const int a = int(vertices.size());
      for (const btVector3& v :
           {btVector3(fx, h, fz), btVector3(fx + 2, h, fz), btVector3(fx, h, fz + 2), btVector3(fx + 2, h, fz + 2)})
        vertices.push_back(v);
      indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  btTriangleIndexVertexArray mesh(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)), int(vertices.size()),
                                  &vertices[0][0], int(sizeof(btVector3)));
  btBvhTriangleMeshShape ground(&mesh, true, true);
  detail::GroundBound bound(ground);

  struct Reaches final : btTriangleCallback {
    btVector3 lo, hi;
    bool any = false;
    void processTriangle(btVector3* t, int, int) override {
      for (int axis : {0, 2})
        if (btMin(t[0][axis], btMin(t[1][axis], t[2][axis])) > hi[axis] ||
            btMax(t[0][axis], btMax(t[1][axis], t[2][axis])) < lo[axis])
          return;
      any |= btMax(t[0].y(), btMax(t[1].y(), t[2].y())) >= lo.y();
    }
  };
  detail::GroundBound::Span span;
  btVector3 at(60, 0, 60), size(6, 2, 12);
  float above = 1;  // the box's centre over the slope
  int below = 0, reached = 0;
  for (int i = 0; i < 20000; ++i) {
    at += btVector3(next() - 0.5f, 0, next() - 0.5f) * 1.5f;
    at.setX(btMax(btScalar(-10), btMin(btScalar(130), at.x())));
    at.setZ(btMax(btScalar(-10), btMin(btScalar(130), at.z())));
    above = btMax(-0.5f, btMin(3.f, above + 0.2f * (next() - 0.5f)));
    at.setY(0.06f * (at.x() + at.z()) + above);
    if (i % 50 == 0) size = btVector3(1 + 13 * next(), 0.5f + 2 * next(), 1 + 13 * next());
    Reaches reaches;
    reaches.lo = at - size * 0.5f;
    reaches.hi = at + size * 0.5f;
    ground.processAllTriangles(&reaches, reaches.lo - btVector3(1, 10, 1), reaches.hi + btVector3(1, 10, 1));
    const bool says = bound.Below(reaches.lo, reaches.hi, span);
    ASSERT_FALSE(says && reaches.any) << "move " << i;
    below += says;
    reached += reaches.any;
  }
  // Both answers came often.
  EXPECT_GT(below, 2000);
  EXPECT_GT(reached, 2000);
}

INSTANTIATE_TEST_SUITE_P(Ground, NarrowphaseTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Turned" : "Unturned"; });

}  // namespace
}  // namespace vt::test
