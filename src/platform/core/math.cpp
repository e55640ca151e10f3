/*
 * Angles enter and leave in degrees and are radians only inside the functions. QuatToEuler reads
 * back the Y * X * Z product that EulerToQuat builds, so the two must change together.
 */
#include "platform/core/math.h"

#include <cmath>

namespace vt {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.f;
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg, glm::normalize(axis)); }

Quat EulerToQuat(const Vec3& d) { return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward); }

float WrapAngle(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative such as -1e-9 plus 360 rounds to exactly 360 in a float; this turns it into 0.
  if (a >= 360.f) a -= 360.f;
  return a;
}

Vec3 QuatToEuler(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
  float sx = -m[2][1];
  // Rounding can leave the sine just past 1, where asin gives NaN.
  sx = std::fmax(-1.f, std::fmin(1.f, sx));
  float x = std::asin(sx);
  float y, z;
  // Past about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and cannot be
  // told apart. Roll is then set to 0 and yaw takes the whole turn.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapAngle(x / kDeg), WrapAngle(y / kDeg), WrapAngle(z / kDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = glm::length(forward) < 1e-6f ? kForward : glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // An `up` along `forward` gives no cross product, so +Z stands in for it; if `forward` lies
  // along Z as well, kRight is used.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = kRight;
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return 0;
  float c = glm::clamp(glm::dot(from, to) / (lf * lt), -1.f, 1.f);
  float angle = std::acos(c) / kDeg;
  // acos gives only 0 to 180, so the side comes from the cross product: from +Z to +X around +Y it
  // points along +Y, giving +90.
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -angle : angle;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.f, 1.f); }

}  // namespace vt
