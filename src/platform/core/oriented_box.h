#pragma once
// A box turned in space, and whether a segment passes near it.
#include "platform/core/math.h"

namespace vt {

struct OrientedBox {
  Vec3 center{0};
  // Columns: the box's own x, y and z axes in world space, of unit length.
  glm::mat3 axes{1};
  Vec3 halfSize{0};

  // Whether the segment from `from` to `to` passes within `margin` of the box
  // (true also when a coordinate is not a number: it cannot tell).
  bool NearSegment(const Vec3& from, const Vec3& to, float margin) const;
  // The corners of the world-aligned box that holds it.
  Vec3 boundsLo() const { return center - reach(); }
  Vec3 boundsHi() const { return center + reach(); }
  // Half the size of the world-aligned box around it.
  Vec3 reach() const {
    const glm::mat3 a{glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2])};
    return a * halfSize;
  }
};

}  // namespace vt
