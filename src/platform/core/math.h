#pragma once
// Vector maths for the engine: glm types in the engine's conventions.
// +Y is up, +Z is forward, +X is right. Euler angles are in degrees and are
// applied Z, then X, then Y (roll, pitch, yaw), and read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

Quat EulerToQuat(const Vec3& degrees);
// Angles in [0, 360).
Vec3 QuatToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// A rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Wraps an angle into [0, 360).
float WrapAngle(float degrees);
// Signed angle in degrees from `from` to `to` around `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float MoveTowards(float current, float target, float maxDelta);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]

}  // namespace vt
