#include "platform/render/mirror_math.h"

#include <algorithm>

namespace vt {

Vec4 PlaneThrough(const Vec3& point, const Vec3& normal, float offset) {
  return {normal, -glm::dot(normal, point) - offset};
}

glm::mat4 ReflectionMatrix(const Vec4& p) {
  // x' = x - 2 (n.x + d) n, written out column by column (glm is column-major).
  glm::mat4 r(1);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) r[col][row] = (col == row ? 1.f : 0.f) - 2.f * p[col] * p[row];
  for (int row = 0; row < 3; ++row) r[3][row] = -2.f * p.w * p[row];
  return r;
}

Vec4 CameraSpacePlane(const glm::mat4& view, const Vec3& point, const Vec3& normal, float sideSign) {
  Vec3 p = Vec3(view * Vec4(point, 1));
  Vec3 n = glm::normalize(Vec3(view * Vec4(normal, 0))) * sideSign;
  return {n, -glm::dot(p, n)};
}

glm::mat4 ObliqueProjection(const glm::mat4& projection, const Vec4& clipPlane) {
  // The corner of the view volume farthest from the plane, in camera space;
  // scaling the plane so that it maps that corner to the far plane keeps
  // depth in range (the usual oblique near-plane clipping).
  auto sign = [](float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; };
  glm::mat4 inv = glm::inverse(projection);
  Vec4 q = inv * Vec4(sign(clipPlane.x), sign(clipPlane.y), 1, 1);
  Vec4 c = clipPlane * (2.f / glm::dot(clipPlane, q));
  glm::mat4 m = projection;
  // Third row = c - fourth row.
  for (int col = 0; col < 4; ++col) m[col][2] = c[col] - m[col][3];
  return m;
}

glm::mat4 RegionMatrix(const Vec4& r) {
  // x' = sx x + tx w (and y alike): clip coordinates, before the divide.
  const float wx = std::max(r.z - r.x, 1e-4f), wy = std::max(r.w - r.y, 1e-4f);
  glm::mat4 s(1);
  s[0][0] = 2 / wx;
  s[1][1] = 2 / wy;
  s[3][0] = -(r.x + r.z) / wx;
  s[3][1] = -(r.y + r.w) / wy;
  return s;
}

}  // namespace vt
