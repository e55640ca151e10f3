#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using TransformTest = test::EngineFixture;

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(TransformTest, EulerAnglesRoundTripInZeroTo360) {
  for (Vec3 e : {Vec3(0, 90, 0), Vec3(30, 200, 10), Vec3(350, 45, 300), Vec3(0, 0, 0), Vec3(80, 10, 0)})
    ExpectNear(QuatToEuler(EulerToQuat(e)), e);
  ExpectNear(QuatToEuler(EulerToQuat({0, -90, 0})), {0, 270, 0});
  // Yaw 90 turns forward to +X.
  ExpectNear(EulerToQuat({0, 90, 0}) * kForward, kRight);
}

TEST_F(TransformTest, ParentingComposesAndLocalFrameInverts) {
  auto* p = GameObject::Create("p");
  p->transform().setPosition({10, 0, 0});
  p->transform().setEulerAngles({0, 90, 0});
  p->transform().setLocalScale({2, 2, 2});
  auto* c = GameObject::Create("c", p);
  c->transform().setLocalPosition({0, 0, 1});
  ExpectNear(c->transform().position(), {12, 0, 0});
  ExpectNear(c->transform().forward(), kRight);
  ExpectNear(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // Reparenting keeps the world pose.
  c->transform().SetParent(nullptr);
  ExpectNear(c->transform().position(), {12, 0, 0});
  ExpectNear(c->transform().localScale(), {2, 2, 2});
  EXPECT_EQ(GameObject::Find("p/c"), nullptr);
  c->transform().SetParent(&p->transform(), false);
  EXPECT_EQ(GameObject::Find("p/c"), c);
  EXPECT_EQ(c->Path(), "p/c");
}

TEST_F(TransformTest, WorldPoseFollowsEveryChangeUpTheHierarchy) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  // The local frame follows too: a world point maps back to its local one.
  auto inverts = [](const GameObject* g) {
    const Vec3 q{1, 2, 3};
    ExpectNear(g->transform().InverseTransformPoint(g->transform().TransformPoint(q)), q);
  };
  leaf->transform().setLocalPosition({0, 0, 1});
  ExpectNear(leaf->transform().position(), {0, 0, 1});  // read, so a stale copy would show below
  inverts(leaf);
  root->transform().setPosition({5, 0, 0});
  ExpectNear(leaf->transform().position(), {5, 0, 1});
  inverts(leaf);
  mid->transform().setLocalEulerAngles({0, 90, 0});
  ExpectNear(leaf->transform().position(), {6, 0, 0});
  inverts(leaf);
  mid->transform().setLocalScale({2, 2, 2});
  ExpectNear(leaf->transform().position(), {7, 0, 0});
  inverts(leaf);
  auto* other = GameObject::Create("other");
  other->transform().setPosition({0, 10, 0});
  leaf->transform().SetParent(&other->transform(), false);
  ExpectNear(leaf->transform().position(), {0, 10, 1});
  inverts(leaf);
  auto* copy = GameObject::Instantiate(*mid, root);
  ExpectNear(copy->transform().position(), {5, 0, 0});
  inverts(copy);
  root->transform().Translate({1, 0, 0}, true);
  ExpectNear(copy->transform().position(), {6, 0, 0});
  inverts(copy);
  // Placing a child in world space goes through its parent's local frame.
  auto* child = GameObject::Create("child", mid);
  child->transform().setPosition({3, 4, 5});
  root->transform().setPosition({-2, 0, 0});
  child->transform().setPosition({3, 4, 5});
  ExpectNear(child->transform().position(), {3, 4, 5});
}

TEST_F(TransformTest, WatchClockMovesOnlyWhenAWatchedWorldPoseMayHaveChanged) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  auto* below = GameObject::Create("below", leaf);
  auto* other = GameObject::Create("other");
  leaf->transform().Watch();
  uint64_t last = Transform::watchClock();
  auto moved = [&last] {
    const bool m = Transform::watchClock() != last;
    last = Transform::watchClock();
    return m;
  };
  // A change at the watched transform or above it counts...
  root->transform().setPosition({1, 0, 0});
  EXPECT_TRUE(moved());
  mid->transform().setLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(moved());
  leaf->transform().setLocalScale(Vec3(2));
  EXPECT_TRUE(moved());
  // ...one below it or beside it does not.
  below->transform().setLocalPosition({0, 1, 0});
  other->transform().setPosition({0, 1, 0});
  EXPECT_FALSE(moved());
  // Reparenting carries the watch to the new parents and off the old ones.
  mid->transform().SetParent(&other->transform());
  EXPECT_TRUE(moved());
  root->transform().setPosition({2, 0, 0});
  EXPECT_FALSE(moved());
  other->transform().setPosition({0, 2, 0});
  EXPECT_TRUE(moved());
  // A copy of a watched tree is not watched.
  GameObject* copy = GameObject::Instantiate(*mid);
  copy->transform().setPosition({5, 0, 0});
  EXPECT_FALSE(moved());
  // Destroying the watched tree takes its watch off what held it.
  GameObject::Destroy(mid);
  Frames(1);
  other->transform().setPosition({0, 3, 0});
  EXPECT_FALSE(moved());
  // And an unwatched transform counts no more.
  auto* solo = GameObject::Create("solo");
  solo->transform().Watch();
  solo->transform().Unwatch();
  solo->transform().setPosition({1, 1, 1});
  EXPECT_FALSE(moved());
}

}  // namespace
}  // namespace vt
