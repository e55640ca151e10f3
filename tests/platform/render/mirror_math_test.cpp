// The maths of planar reflections: the mirror matrix and the oblique near plane.
#include "platform/render/mirror_math.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MirrorMathTest, ReflectionMirrorsPointsInThePlane) {
  struct Case {
    Vec3 point, normal;
    float offset;
  };
  const Case planes[] = {
      {{0, 0, 0}, {0, 0, 1}, 0},
      {{2, 1, -3}, glm::normalize(Vec3(1, 0, -1)), 0},
      {{0.5f, 2, 7}, glm::normalize(Vec3(0.3f, 0.9f, -0.2f)), 0.07f},
  };
  const Vec3 samples[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 10}};
  for (const Case& c : planes) {
    SCOPED_TRACE(testing::Message() << "normal " << c.normal.x << "," << c.normal.y << "," << c.normal.z);
    const Vec4 plane = PlaneThrough(c.point, c.normal, c.offset);
    const glm::mat4 r = ReflectionMatrix(plane);
    EXPECT_NEAR(glm::determinant(r), -1.f, 1e-4f);
    // The plane itself stays put, `offset` in front of the given point.
    const Vec3 onPlane = c.point + c.normal * c.offset;
    ExpectNear(Vec3(r * Vec4(onPlane, 1)), onPlane);
    for (const Vec3& p : samples) {
      const float d = glm::dot(Vec3(plane), p) + plane.w;
      const Vec3 q = Vec3(r * Vec4(p, 1));
      // The same distance on the other side, along the normal.
      EXPECT_NEAR(glm::dot(Vec3(plane), q) + plane.w, -d, 1e-4f);
      ExpectNear(q, p - 2 * d * c.normal);
      ExpectNear(Vec3(r * Vec4(q, 1)), p);
    }
  }
}

TEST(MirrorMathTest, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
  const glm::mat4 proj = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.3f, 1000.f);
  // Camera space looks down -Z. A tilted plane 5 m ahead, kept side away from the camera.
  const Vec3 n = glm::normalize(Vec3(0.2f, -0.3f, -1));
  const Vec3 onPlane{0, 0, -5};
  const Vec4 clip{n, -glm::dot(n, onPlane)};
  const glm::mat4 oblique = ObliqueProjection(proj, clip);

  // x, y and w are those of the plain projection: the picture does not move.
  const Vec4 sample(1.5f, -0.7f, -12, 1);
  const Vec4 a = proj * sample, b = oblique * sample;
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.w, b.w, 1e-4f);

  // Points on the plane land on the near plane (depth -1), those in front of
  // it inside the depth range, those behind it before the near plane.
  const Vec3 tangent = glm::normalize(glm::cross(n, Vec3(0, 1, 0)));
  for (float s : {-1.f, 0.f, 2.f}) {
    const Vec4 c = oblique * Vec4(onPlane + tangent * s, 1);
    EXPECT_NEAR(c.z / c.w, -1.f, 1e-3f) << s;
  }
  const Vec4 kept = oblique * Vec4(onPlane + n * 3.f, 1);
  EXPECT_GT(kept.z / kept.w, -1.f);
  EXPECT_LT(kept.z / kept.w, 1.f);
  const Vec4 cut = oblique * Vec4(onPlane - n * 1.f, 1);
  EXPECT_LT(cut.z / cut.w, -1.f);
}

TEST(MirrorMathTest, CameraSpacePlaneFollowsTheView) {
  // A camera 10 m back along -Z looking at +Z (view flips z): world z = 0 is 10 m ahead.
  const glm::mat4 view = glm::scale(glm::mat4(1), Vec3(1, 1, -1)) * glm::translate(glm::mat4(1), Vec3(0, 0, 10));
  const Vec4 p = CameraSpacePlane(view, {0, 0, 0}, {0, 0, -1});
  // The world normal -Z points back at the camera: +Z in camera space, 10 m ahead.
  ExpectNear(Vec3(p), {0, 0, 1});
  EXPECT_NEAR(p.w, 10.f, 1e-4f);
  EXPECT_NEAR(glm::dot(Vec3(p), Vec3(view * Vec4(3, 4, 0, 1))) + p.w, 0.f, 1e-4f);
}

TEST(MirrorMathTest, RegionMatrixStretchesThePartOverTheWhole) {
  const Vec4 region{-0.5f, 0.1f, 0.25f, 0.6f};
  const glm::mat4 s = RegionMatrix(region);
  // Clip coordinates (before the divide, w = 2): the region's corners go to the square's.
  for (float w : {1.f, 2.f}) {
    const Vec4 lo = s * Vec4(region.x * w, region.y * w, 0.3f, w), hi = s * Vec4(region.z * w, region.w * w, 0.3f, w);
    EXPECT_NEAR(lo.x / lo.w, -1.f, 1e-5f);
    EXPECT_NEAR(lo.y / lo.w, -1.f, 1e-5f);
    EXPECT_NEAR(hi.x / hi.w, 1.f, 1e-5f);
    EXPECT_NEAR(hi.y / hi.w, 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(lo.z, 0.3f);  // depth untouched
  }
}

}  // namespace
}  // namespace vt
