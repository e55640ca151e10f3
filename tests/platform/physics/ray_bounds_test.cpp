#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/oriented_box.h"
#include "platform/physics/mesh_collider.h"

namespace vt::test {
namespace {

constexpr float kMargin = 0.05f;

class RayBoundsTest : public PhysicsFixture {
 protected:
  // Whether one of `bounds`, of `object`, lies within the margin of the segment.
  static bool Near(const std::vector<RayBounds>& bounds, const GameObject* object, const Vec3& from, const Vec3& to) {
    return std::any_of(bounds.begin(), bounds.end(), [&](const RayBounds& b) {
      const OrientedBox box{(b.lo + b.hi) * 0.5f, glm::mat3(1), (b.hi - b.lo) * 0.5f};
      return b.object == object && box.NearSegment(from, to, kMargin);
    });
  }
  static bool Bounds(const Vec3& from, const Vec3& to, unsigned mask, QueryTriggerInteraction triggers,
                     std::vector<RayBounds>& out) {
    out.clear();
    return Physics::RayBoundsWithin(glm::min(from, to) - kMargin, glm::max(from, to) + kMargin, mask, triggers, out);
  }
};

// Ground on a layer of its own (a box, a height field and a mesh ramp), a
// turned car whose collider sits off its centre, on another layer than its
// body, a bus carrying a trigger, static blocks on two layers, a static
// trigger, and a crate that falls. Random rays with masks and trigger rules,
// while bodies move and after a teleport physics has not seen yet: whatever a
// cast meets, the bounds within the ray's box hold one of that object near
// the segment; and a cast that meets nothing often has none near it at all.
TEST_F(RayBoundsTest, WhatACastMeetsLiesInItsBoundsAndMostRaysHaveNoneNearThem) {
  Ground()->setLayer(13);
  auto field = std::make_shared<Heightfield>();
  field->columns = field->rows = 9;
  field->size = {40, 40};
  for (int i = 0; i < 81; ++i) field->heights.push_back(0.4f * static_cast<float>(i % 7));
  auto* hills = GameObject::Create("Hills");
  hills->transform().setPosition({-60, 0, -60});
  hills->AddComponent<TerrainCollider>()->setTerrainData(field);
  hills->setLayer(13);
  auto ramp = std::make_shared<PhysicsMesh>();
  ramp->vertices = {{-4, 0, -6}, {4, 0, -6}, {-4, 2, 6}, {4, 2, 6}};
  ramp->indices = {0, 2, 1, 1, 2, 3};
  auto* rampObj = GameObject::Create("Ramp");
  rampObj->transform().setPosition({20, 0, 20});
  rampObj->AddComponent<MeshCollider>()->setSharedMesh(ramp);

  auto* car = GameObject::Create("Car");
  car->setLayer(8);
  car->transform().setPosition({5, 1, 5});
  car->transform().setEulerAngles({0, 40, 0});
  auto* shell = GameObject::Create("Shell", car);
  shell->transform().setLocalPosition({0, 0.5f, 1});
  shell->AddComponent<BoxCollider>()->setSize({2, 1.5f, 4.5f});
  Body(car)->setVelocity({3, 0, -2});

  auto* bus = Box("Bus", {-10, 1.5f, 0}, {2.5f, 3, 11});
  bus->setLayer(8);
  Body(bus, 9000)->setVelocity({0, 0, 4});
  Box("Sensor", {-10, 1.5f, 7}, {2, 2, 2}, bus)->GetComponent<BoxCollider>()->setIsTrigger(true);

  Box("Block", {-4, 1, -14}, {3, 2, 3});
  Box("Post", {14, 2, -6}, {0.5f, 4, 0.5f})->setLayer(5);
  Box("Gate", {0, 2, 20}, {30, 4, 1})->GetComponent<BoxCollider>()->setIsTrigger(true);
  Body(Box("Crate", {-15, 4, -10}, {1.5f, 1.5f, 1.5f}));

  const unsigned masks[] = {kDefaultRaycastLayers, 1u << 8 | 1u << 0, 1u << 5, 1u << 13, 1u << 0};
  const QueryTriggerInteraction rules[] = {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide,
                                           QueryTriggerInteraction::UseGlobal};
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<RayBounds> bounds;
  int met = 0, missed = 0, clear = 0;
  for (int round = 0; round < 5; ++round) {
    Steps(15);
    if (round == 2) car->transform().setPosition({0, 1, 0});  // reaches physics at the next step
    if (round == 3) Physics::SetQueriesHitTriggers(false);
    for (int i = 0; i < 2000; ++i) {
      const Vec3 from{30 * u(rng), 0.5f + 3 * (u(rng) + 1), 30 * u(rng)};
      const Vec3 to = from + Vec3{20 * u(rng), 4 * u(rng), 20 * u(rng)};
      const unsigned mask = masks[i % 5];
      const QueryTriggerInteraction rule = rules[i % 3];
      ASSERT_TRUE(Bounds(from, to, mask, rule, bounds));
      RaycastHit hit;
      if (Physics::Raycast(from, to - from, hit, glm::length(to - from), mask, rule)) {
        ++met;
        ASSERT_TRUE(Near(bounds, hit.gameObject(), from, to))
            << "round " << round << " ray " << i << " met " << hit.gameObject()->name();
      } else {
        ++missed;
        clear += std::none_of(bounds.begin(), bounds.end(), [&](const RayBounds& b) {
          return OrientedBox{(b.lo + b.hi) * 0.5f, glm::mat3(1), (b.hi - b.lo) * 0.5f}.NearSegment(from, to, kMargin);
        });
      }
    }
  }
  EXPECT_GT(met, 500);
  EXPECT_GT(clear, missed / 2);
}

// Layers and trigger rules decide which static colliders count; a body counts
// whole; changes not yet in the world leave the answer unknown.
TEST_F(RayBoundsTest, LayersTriggersBodiesAndPendingChanges) {
  Box("Wall", {0, 0, 10}, Vec3(2));
  Box("Zone", {0, 0, 20}, Vec3(2))->GetComponent<BoxCollider>()->setIsTrigger(true);
  Box("Post", {0, 0, 30}, Vec3(2))->setLayer(5);
  Steps(1);
  std::vector<RayBounds> got;
  auto names = [&](unsigned mask, QueryTriggerInteraction rule) {
    got.clear();
    EXPECT_TRUE(Physics::RayBoundsWithin({-1, -1, 0}, {1, 1, 40}, mask, rule, got));
    std::vector<std::string> n;
    for (const RayBounds& b : got) n.push_back(b.object->name());
    std::sort(n.begin(), n.end());  // the order the world keeps them in
    std::string s;
    for (const std::string& x : n) s += x + " ";
    return s;
  };
  EXPECT_EQ(names(1u << 0, QueryTriggerInteraction::Ignore), "Wall ");
  EXPECT_EQ(names(1u << 0, QueryTriggerInteraction::Collide), "Wall Zone ");
  EXPECT_EQ(names(1u << 5, QueryTriggerInteraction::Collide), "Post ");
  EXPECT_EQ(names(kAllLayers, QueryTriggerInteraction::Ignore), "Post Wall ");
  got.clear();
  EXPECT_TRUE(Physics::RayBoundsWithin({5, -1, 0}, {6, 1, 40}, kAllLayers, QueryTriggerInteraction::Collide, got));
  EXPECT_TRUE(got.empty());

  // A body on a layer the mask leaves out still counts (its colliders' own
  // layers decide its hits), reported as the body's object.
  auto* car = GameObject::Create("Car");
  car->setLayer(9);
  Box("Shell", {0, 0, 35}, Vec3(2), car)->setLayer(5);
  Body(car)->setUseGravity(false);
  got.clear();
  EXPECT_FALSE(Physics::RayBoundsWithin({-1, -1, 0}, {1, 1, 40}, 1u << 5, QueryTriggerInteraction::Ignore, got))
      << "the car is not in the world yet";
  EXPECT_TRUE(got.empty());
  Steps(1);
  EXPECT_EQ(names(1u << 5, QueryTriggerInteraction::Ignore), "Car Post ");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 33}, {0, 0, 1}, hit, 5, 1u << 5));
  EXPECT_EQ(hit.gameObject(), car);
}

}  // namespace
}  // namespace vt::test
