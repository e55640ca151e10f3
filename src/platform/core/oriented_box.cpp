/*
 * Moves the segment into the box's own axes, where the box grown by the margin is three slabs, and
 * narrows the part from enter to leave until it is empty or all three have been applied.
 */
#include "platform/core/oriented_box.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vt {

bool OrientedBox::NearSegment(const Vec3& from, const Vec3& to, float margin) const {
  // The segment in the box's own frame, clipped slab by slab.
  const glm::mat3 toLocal = glm::transpose(axes);
  const Vec3 a = toLocal * (from - center), d = toLocal * (to - from);
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    const float h = halfSize[i] + margin;
    // Parallel to this slab, so dividing by d[i] is no use: the whole segment is either inside it
    // or outside.
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(a[i]) > h) return false;
      continue;
    }
    // With h = 1, a = -3 and d = 4, the segment is inside from t0 = 0.5 to t1 = 1.
    float t0 = (-h - a[i]) / d[i], t1 = (h - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace vt
