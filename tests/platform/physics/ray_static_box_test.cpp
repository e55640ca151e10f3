#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"

namespace vt::test {
namespace {

class RayStaticBoxTest : public PhysicsFixture {
 protected:
  static GameObject* Trigger(const std::string& name, const Vec3& pos, float yaw) {
    auto* go = GameObject::Create(name);
    go->transform().setPosition(pos);
    go->transform().setEulerAngles({0, yaw, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->setCenter({0, 1.5f, 0});
    box->setSize({5, 3, 1});
    box->setIsTrigger(true);
    return go;
  }
  static bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

// Turned triggers with their centre off the object, solid blocks on two
// layers, a block under a scaled parent, a ball, a body's own box and a
// falling crate. Random rays with masks and trigger rules: whenever the box
// is said to be met, the cast meets something no farther; whenever the cast's
// closest hit is a static box it may tell, it tells, at the same distance to
// the bit; and never for the ball or the body's box.
TEST_F(RayStaticBoxTest, MetAtTheCastsOwnDistanceAndTheCastMeetsNothingFarther) {
  Ground();
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 6; ++i)
    boxes.push_back(Trigger("Gate" + std::to_string(i), {-20 + 8.f * i, 0, 6.f * (i % 3) - 4}, 25.f * i));
  boxes.push_back(Box("Block", {6, 1, -12}, {3, 2, 3}));
  auto* layered = Box("Layered", {-8, 1.5f, 12}, {4, 3, 2});
  layered->setLayer(5);
  boxes.push_back(layered);
  auto* holder = GameObject::Create("Holder");
  holder->transform().setPosition({14, 0, 10});
  holder->transform().setEulerAngles({0, -30, 0});
  holder->transform().setLocalScale({2, 1, 0.5f});
  boxes.push_back(Box("Scaled", {14, 1, 10}, {2, 2, 2}, holder));
  auto* ball = GameObject::Create("Ball");
  ball->transform().setPosition({0, 1, 14});
  ball->AddComponent<SphereCollider>()->setRadius(1.5f);
  auto* cart = Box("Cart", {-14, 1, -12}, {2, 2, 4});
  cart->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* crate = Box("Crate", {2, 6, 2}, {1.5f, 1.5f, 1.5f});
  crate->AddComponent<Rigidbody>();
  const std::array<GameObject*, 2> never{ball, cart};

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  const unsigned masks[] = {kDefaultRaycastLayers, kDefaultRaycastLayers & ~(1u << 5), 1u << 5};
  const QueryTriggerInteraction rules[] = {QueryTriggerInteraction::UseGlobal, QueryTriggerInteraction::Ignore,
                                           QueryTriggerInteraction::Collide};
  int told = 0, closest = 0;
  for (int round = 0; round < 4; ++round) {
    Steps(15);
    for (int i = 0; i < 3000; ++i) {
      const Vec3 from{25 * u(rng), 0.3f + 2 * (u(rng) + 1), 25 * u(rng)};
      const Vec3 dir{u(rng), 0.1f * u(rng), u(rng)};
      const float reach = 10 + 20 * (u(rng) + 1);
      const unsigned mask = masks[i % 3];
      const QueryTriggerInteraction rule = rules[(i / 3) % 3];
      RaycastHit hit;
      const bool met = Physics::Raycast(from, dir, hit, reach, mask, rule);
      for (GameObject* b : boxes) {
        float at = -1;
        const bool sure = PhysicsWorld::RayMeetsStaticBox(*b, from, dir, reach, at, mask, rule);
        if (sure) {
          ++told;
          ASSERT_TRUE(met) << "round " << round << " ray " << i << " " << b->name();
          ASSERT_LE(hit.distance, at) << "round " << round << " ray " << i << " " << b->name();
        }
        if (met && hit.gameObject() == b) {
          ++closest;
          ASSERT_TRUE(sure) << "round " << round << " ray " << i << " " << b->name();
          ASSERT_TRUE(SameBits(hit.distance, at)) << hit.distance << " " << at;
        }
      }
      for (GameObject* b : never) {
        float at = 0;
        ASSERT_FALSE(PhysicsWorld::RayMeetsStaticBox(*b, from, dir, reach, at, mask, rule)) << b->name();
      }
    }
  }
  EXPECT_GT(closest, 300);
  EXPECT_GT(told, closest);
}

TEST_F(RayStaticBoxTest, NotToldWhenTheCastWouldNotTestTheBoxOrChangesArePending) {
  Ground();
  GameObject* gate = Trigger("Gate", {0, 0, 10}, 0);
  Steps(1);
  float at = 0;
  ASSERT_TRUE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 2}, 50, at));
  EXPECT_NEAR(at, 9.5f, 1e-4f);
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 9, at)) << "too short";
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, -1}, 50, at)) << "the other way";
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 10}, {0, 0, 1}, 50, at)) << "starts inside";
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 0}, 50, at)) << "no direction";
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 0, at));
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 50, at, kDefaultRaycastLayers,
                                               QueryTriggerInteraction::Ignore));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 50, at));
  EXPECT_TRUE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 50, at, kDefaultRaycastLayers,
                                              QueryTriggerInteraction::Collide));
  Physics::SetQueriesHitTriggers(true);
  gate->setLayer(kIgnoreRaycastLayer);
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 50, at));
  gate->setLayer(0);
  ASSERT_TRUE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 50, at));

  // A collider added this frame is not in the world yet: nothing is told.
  Box("Late", {0, 1, 5}, {2, 2, 2});
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 0}, {0, 0, 1}, 50, at));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.gameObject()->name(), "Late");
  // Under a body its box rides in the body's shape: not a static box.
  gate->AddComponent<Rigidbody>()->setIsKinematic(true);
  Steps(1);
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 7}, {0, 0, 1}, 50, at));
  // Inactive: out of the world.
  gate->GetComponent<Rigidbody>()->setEnabled(false);
  Steps(1);
  ASSERT_TRUE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 7}, {0, 0, 1}, 50, at));
  gate->SetActive(false);
  Steps(1);
  EXPECT_FALSE(PhysicsWorld::RayMeetsStaticBox(*gate, {0, 1, 7}, {0, 0, 1}, 50, at));
}

}  // namespace
}  // namespace vt::test
