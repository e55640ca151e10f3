#pragma once
// Private to the physics library: walking a segment through a grid of unit
// cells along x and z, for the ray grids and the static objects' index.
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>

namespace vt::detail {

// Where a walk of the ray a-b may stop: no hit beyond the callback's nearest
// so far can count (Bullet's tests keep only nearer ones).
inline btVector3 WalkEnd(const btVector3& a, const btVector3& b, btScalar nearest) {
  return nearest < 1 ? a + (b - a) * std::min(btScalar(1), nearest + btScalar(1e-4)) : b;
}

// floor() for values above -2 (callers clamp to that), without the library call.
inline int Floor(float v) { return static_cast<int>(v + 2.f) - 2; }

// How far (in cells) a walk pads the parts of a segment, so that rounding
// never drops a cell or an entry that the segment touches.
constexpr float kCellPad = 1e-3f;

// The part of a segment over one cell: its bounds, x and z in cells (padded
// as the walk pads them), y as given.
struct CellPart {
  btVector3 lo, hi;
};

// Visits the cells (unit squares of x and z, in [0, nx) x [0, nz)) that the
// segment a-b may touch, with the bounds of the segment's part over each:
// strip by strip along the axis it moves most on, and across each strip every
// cell its part there may touch. Padded a little, so that rounding never
// drops a cell the segment touches. Stops when `visit` returns false.
template <class Visit>
bool WalkCells(int nx, int nz, const btVector3& a, const btVector3& b, Visit&& visit) {
  constexpr float kPad = kCellPad;
  // A ray with a coordinate that is not a number meets nothing (so Bullet's tests find).
  if (!std::isfinite(a.x() + a.z() + b.x() + b.z())) return true;
  // A short ray (a wheel's) within a square of two by two cells: each of
  // them, with all of the ray.
  const float xLo = std::min(a.x(), b.x()), xHi = std::max(a.x(), b.x());
  const float zLo = std::min(a.z(), b.z()), zHi = std::max(a.z(), b.z());
  if (xHi - xLo < 1 && zHi - zLo < 1 && xLo > -1 && zLo > -1 && xHi < float(nx) + 1 && zHi < float(nz) + 1) {
    const int x0 = std::max(0, Floor(xLo - kPad)), x1 = std::min(nx - 1, Floor(xHi + kPad));
    const int z0 = std::max(0, Floor(zLo - kPad)), z1 = std::min(nz - 1, Floor(zHi + kPad));
    const CellPart part{btVector3(xLo - kPad, std::min(a.y(), b.y()), zLo - kPad),
                        btVector3(xHi + kPad, std::max(a.y(), b.y()), zHi + kPad)};
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (!visit(x, z, part)) return false;
    return true;
  }
  const bool alongX = std::fabs(b.x() - a.x()) >= std::fabs(b.z() - a.z());
  const int major = alongX ? 0 : 2, minor = alongX ? 2 : 0;
  const int nMajor = alongX ? nx : nz, nMinor = alongX ? nz : nx;
  const float d = b[major] - a[major];
  const float lo = std::max(std::min(a[major], b[major]), -1.f);
  const float hi = std::min(std::max(a[major], b[major]), float(nMajor) + 1);
  const int s0 = std::max(0, Floor(lo - kPad));
  const int s1 = std::min(nMajor - 1, Floor(hi + kPad));
  const float invD = std::fabs(d) > kPad ? 1 / d : 0.f, tPad = std::fabs(invD) * kPad;
  CellPart part;
  for (int s = s0; s <= s1; ++s) {
    float t0 = 0, t1 = 1;
    if (invD != 0) {
      float u0 = (std::max(float(s), lo) - a[major]) * invD, u1 = (std::min(float(s + 1), hi) - a[major]) * invD;
      t0 = std::max(0.f, std::min(u0, u1) - tPad);
      t1 = std::min(1.f, std::max(u0, u1) + tPad);
    }
    float m0 = a[minor] + (b[minor] - a[minor]) * t0, m1 = a[minor] + (b[minor] - a[minor]) * t1;
    float y0 = a.y() + (b.y() - a.y()) * t0, y1 = a.y() + (b.y() - a.y()) * t1;
    const float mLo = std::max(std::min(m0, m1), -1.f), mHi = std::min(std::max(m0, m1), float(nMinor) + 1);
    const int r0 = std::max(0, Floor(mLo - kPad));
    const int r1 = std::min(nMinor - 1, Floor(mHi + kPad));
    part.lo[major] = std::max(float(s), lo) - kPad;
    part.hi[major] = std::min(float(s + 1), hi) + kPad;
    part.lo[minor] = mLo - kPad;
    part.hi[minor] = mHi + kPad;
    part.lo[1] = std::min(y0, y1);
    part.hi[1] = std::max(y0, y1);
    for (int r = r0; r <= r1; ++r)
      if (!visit(alongX ? s : r, alongX ? r : s, part)) return false;
  }
  return true;
}

}  // namespace vt::detail
