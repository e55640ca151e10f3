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

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST_F(TransformTest, WorldPoseFollowsEveryChangeUpTheHierarchy) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  leaf->transform().setLocalPosition({0, 0, 1});
  ExpectNear(leaf->transform().position(), {0, 0, 1});  // read, so a stale copy would show below
  root->transform().setPosition({5, 0, 0});
  ExpectNear(leaf->transform().position(), {5, 0, 1});
  mid->transform().setLocalEulerAngles({0, 90, 0});
  ExpectNear(leaf->transform().position(), {6, 0, 0});
  mid->transform().setLocalScale({2, 2, 2});
  ExpectNear(leaf->transform().position(), {7, 0, 0});
  auto* other = GameObject::Create("other");
  other->transform().setPosition({0, 10, 0});
  leaf->transform().SetParent(&other->transform(), false);
  ExpectNear(leaf->transform().position(), {0, 10, 1});
  auto* copy = GameObject::Instantiate(*mid, root);
  ExpectNear(copy->transform().position(), {5, 0, 0});
  root->transform().Translate({1, 0, 0}, true);
  ExpectNear(copy->transform().position(), {6, 0, 0});
}

}  // namespace
}  // namespace vt
