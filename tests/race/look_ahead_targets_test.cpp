#include "race/look_ahead_targets.h"

#include <random>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

class LookAheadTargetsTest : public EngineFixture {
 protected:
  static constexpr unsigned kAll = LookAheadTargets::kVehicles | LookAheadTargets::kSignals;
  LookAheadTargetsTest() { PhysicsWorld::Of(engine()); }

  static GameObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform().setPosition(pos);
    go->AddComponent<BoxCollider>()->setSize(size);
    return go;
  }
  bool MayMeet(const Vec3& from, const Vec3& dir, float reach, unsigned kinds = kAll) {
    return LookAheadTargets::Of(engine()).MayMeet(from, dir, reach, kinds);
  }
  // Whether the cast meets an object of those kinds: what must never be ruled out.
  static bool CastMeets(const Vec3& from, const Vec3& dir, float reach, unsigned kinds = kAll) {
    RaycastHit hit;
    if (!Physics::Raycast(from, dir, hit, reach)) return false;
    const GameObject& g = *hit.gameObject();
    return ((kinds & LookAheadTargets::kVehicles) && (g.CompareTag("AI") || g.CompareTag("Player"))) ||
           ((kinds & LookAheadTargets::kSignals) && (g.CompareTag("Redsignal") || g.CompareTag("Greensignal")));
  }
};

// A turned car whose collider sits off its centre, a bus with a trigger riding
// on it, a turned signal trigger changing colour, a tagged static block, and
// untagged ground, walls and a body among them. Random rays while the bodies
// move, after a teleport the world has not seen yet, and after tag changes:
// whenever the cast meets an object of the kinds asked, MayMeet said it might;
// and it rules out most of the others.
TEST_F(LookAheadTargetsTest, NeverRulesOutARayThatMeetsWhatItLooksForAndRulesOutMostOthers) {
  Box("Ground", {0, -1, 0}, {200, 2, 200});
  auto* car = GameObject::Create("Car");
  car->setTag("AI");
  car->transform().setPosition({5, 1, 5});
  car->transform().setEulerAngles({0, 40, 0});
  auto* shell = GameObject::Create("Shell", car);
  shell->transform().setLocalPosition({0, 0.5f, 1});
  shell->AddComponent<BoxCollider>()->setSize({2, 1.5f, 4.5f});
  car->AddComponent<Rigidbody>()->setVelocity({3, 0, -2});

  auto* bus = Box("Bus", {-10, 1.5f, 0}, {2.5f, 3, 11});
  bus->setTag("Player");
  bus->AddComponent<Rigidbody>()->setVelocity({0, 0, 4});
  Box("Sensor", {-10, 1.5f, 7}, {2, 2, 2}, bus)->GetComponent<BoxCollider>()->setIsTrigger(true);

  auto* signal = Box("Signal", {12, 1.5f, -8}, {5, 3, 0.6f});
  signal->setTag("Redsignal");
  signal->transform().setEulerAngles({0, 70, 0});
  signal->GetComponent<BoxCollider>()->setIsTrigger(true);
  Box("Block", {-4, 1, -14}, {3, 2, 3})->setTag("AI");

  Box("Wall", {0, 2, 20}, {30, 4, 1});
  Box("Rock", {15, 1, 10}, {3, 2, 3})->setTag("Obstacle");
  Box("Crate", {-15, 1, -10}, {1.5f, 1.5f, 1.5f})->AddComponent<Rigidbody>();

  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int met = 0, ruledOut = 0, rays = 0;
  for (int round = 0; round < 5; ++round) {
    Frames(20);
    if (round == 2) car->transform().setPosition({0, 1, 0});  // reaches physics at the next step
    if (round == 3) signal->setTag("Greensignal");
    if (round == 4) GameObject::Find("Rock")->setTag("AI");
    for (int i = 0; i < 1500; ++i, ++rays) {
      const Vec3 from{25 * u(rng), 0.3f + 2.5f * (u(rng) + 1), 25 * u(rng)};
      const Vec3 dir{u(rng), 0.2f * u(rng), u(rng)};
      const float reach = 5 + 25 * (u(rng) + 1);
      const unsigned kinds = i % 3 ? kAll : LookAheadTargets::kVehicles;
      const bool may = MayMeet(from, dir, reach, kinds);
      // The same ray asked together with others: the same answer for each.
      if (i % 4 == 0) {
        const LookAheadTargets::Ray group[] = {
            {from, dir, reach, kinds},
            {from + Vec3(u(rng), 0, u(rng)), dir + Vec3(0.3f * u(rng), 0, 0.3f * u(rng)), 5, kinds},
            {from, i % 8 ? dir : Vec3(0), 5 + 45 * (u(rng) + 1), LookAheadTargets::kSignals},
            {from, dir, i % 5 ? reach : 0, i % 3 ? kAll : 0u}};
        const uint32_t together = LookAheadTargets::Of(engine()).MayMeet(group);
        for (size_t g = 0; g < std::size(group); ++g)
          ASSERT_EQ((together >> g) & 1, MayMeet(group[g].origin, group[g].direction, group[g].reach, group[g].kinds))
              << "round " << round << " ray " << i << " in the group at " << g;
      }
      if (CastMeets(from, dir, reach, kinds)) {
        ++met;
        ASSERT_TRUE(may) << "round " << round << " ray " << i;
      }
      ruledOut += !may;
    }
  }
  EXPECT_GT(met, 100);
  EXPECT_GT(ruledOut, rays / 2);
}

// The look-ahead itself: rays from just in front of a turned car along its
// forward never meet it, and are ruled out although the car's world-aligned
// bounds hold their start.
TEST_F(LookAheadTargetsTest, RaysFromJustInFrontOfATurnedCarAreRuledOut) {
  Box("Ground", {0, -1, 0}, {200, 2, 200});
  auto* car = Box("Car", {0, 1, 0}, {2, 1.5f, 4.5f});
  car->setTag("AI");
  car->AddComponent<Rigidbody>();
  for (float yaw : {0.f, 30.f, 45.f, 135.f, 290.f}) {
    car->transform().setEulerAngles({0, yaw, 0});
    Frames(1);
    const Transform& t = car->transform();
    for (float x : {-0.85f, 0.f, 0.85f}) {
      const Vec3 from = t.TransformPoint({x, 0.2f, 2.25f + 0.3f});
      EXPECT_FALSE(MayMeet(from, t.forward(), 50)) << "yaw " << yaw << " x " << x;
      EXPECT_TRUE(MayMeet(from, -t.forward(), 50)) << "backwards the ray meets the car";
      EXPECT_TRUE(CastMeets(from, -t.forward(), 50));
    }
  }
}

TEST_F(LookAheadTargetsTest, KindsPendingChangesNewObjectsAndRaysTheCastRefuses) {
  auto* signal = Box("Signal", {0, 0, 10}, {4, 4, 1});
  signal->setTag("Redsignal");
  signal->GetComponent<BoxCollider>()->setIsTrigger(true);
  Frames(1);
  EXPECT_TRUE(MayMeet({0, 0, 0}, {0, 0, 1}, 50));
  EXPECT_FALSE(MayMeet({0, 0, 0}, {0, 0, 1}, 50, LookAheadTargets::kVehicles));
  EXPECT_FALSE(MayMeet({0, 0, 0}, {0, 0, 1}, 9)) << "too short";
  EXPECT_FALSE(MayMeet({0, 0, 0}, {0, 0, 0}, 50)) << "no direction: the cast meets nothing";
  EXPECT_FALSE(MayMeet({0, 0, 0}, {0, 0, 1}, 0));

  // A car added in the same frame: not in the world yet, so it may be met anywhere.
  auto* car = Box("Car", {0, 0, -10}, {2, 2, 4});
  car->setTag("AI");
  car->AddComponent<Rigidbody>()->setUseGravity(false);
  EXPECT_TRUE(MayMeet({0, 0, 0}, {1, 0, 0}, 50));
  EXPECT_TRUE(CastMeets({0, 0, 0}, {0, 0, -1}, 50));  // the cast adds it first
  EXPECT_FALSE(MayMeet({0, 0, 0}, {1, 0, 0}, 50));
  EXPECT_TRUE(MayMeet({0, 0, 0}, {0, 0, -1}, 50));
  // Its tag taken off in the same frame, then its body: its collider stays as
  // a static one, and tagged again it is met so.
  car->setTag("Untagged");
  EXPECT_FALSE(MayMeet({0, 0, 0}, {0, 0, -1}, 50));
  car->GetComponent<Rigidbody>()->setEnabled(false);
  car->setTag("AI");
  EXPECT_TRUE(MayMeet({0, 0, 0}, {0, 0, -1}, 50));
  EXPECT_TRUE(CastMeets({0, 0, 0}, {0, 0, -1}, 50));
  EXPECT_TRUE(MayMeet({0, 0, 0}, {0, 0, -1}, 50));
  // Destroyed: gone at the end of the frame.
  GameObject::Destroy(car);
  Frames(1);
  EXPECT_FALSE(MayMeet({0, 0, 0}, {0, 0, -1}, 50));
}

}  // namespace
}  // namespace vt::test
