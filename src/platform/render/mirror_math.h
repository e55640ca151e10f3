#pragma once
// The maths of a planar reflection: the matrix that mirrors the world in a
// plane, and a projection whose near plane is an arbitrary plane (so a
// mirror's camera clips away whatever lies behind the mirror).
// Planes are (a, b, c, d) with a*x + b*y + c*z + d = 0 on the plane and the
// normal (a, b, c) of unit length.
#include "platform/core/math.h"

namespace vt {

// The plane through `point` with unit `normal`, moved `offset` along the normal.
Vec4 PlaneThrough(const Vec3& point, const Vec3& normal, float offset = 0);

// The matrix that mirrors points in `plane` (its own inverse; determinant -1).
glm::mat4 ReflectionMatrix(const Vec4& plane);

// `plane` (world space) in the space of the view matrix `view`, facing the
// way `sideSign` says (1: the normal's own side).
Vec4 CameraSpacePlane(const glm::mat4& view, const Vec3& point, const Vec3& normal, float sideSign = 1);

// `projection` (an OpenGL perspective projection) with its near plane
// replaced by `clipPlane` (camera space, the kept side where the plane is
// positive); the far plane tilts with it, the rest stays.
glm::mat4 ObliqueProjection(const glm::mat4& projection, const Vec4& clipPlane);

// The matrix that stretches `region` of normalised device space (xmin,
// ymin, xmax, ymax) over the whole of it: put before a projection, the view
// keeps only that part of the picture, drawn at the target's full size.
glm::mat4 RegionMatrix(const Vec4& region);

}  // namespace vt
