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
