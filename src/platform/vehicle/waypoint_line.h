#pragma once
// A waypoint line as a polyline measured in metres: distances along it ("s",
// 0 at the first point), the point and direction at a distance, and the
// nearest point to a position. Tracking a vehicle from its last s keeps the
// projection on the right leg of a hairpin.
#include <vector>

#include "platform/core/math.h"

namespace vt {

class WaypointLine {
 public:
  struct Point {
    float s = 0;
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  // horizontal, along the line
    float distance = 0;       // horizontal distance from the queried position
  };

  WaypointLine() = default;
  explicit WaypointLine(std::vector<Vec3> points);

  bool empty() const { return points_.size() < 2; }
  float length() const { return s_.empty() ? 0.f : s_.back(); }
  const std::vector<Vec3>& points() const { return points_; }
  // The point at distance s, clamped to the line.
  Point At(float s) const;
  // The nearest point to `pos` (by horizontal distance). With a `from` of 0
  // or more, only the part within `window` metres of s = from is searched.
  Point Nearest(const Vec3& pos, float from = -1, float window = 0) const;

 private:
  std::vector<Vec3> points_;
  std::vector<float> s_;
};

}  // namespace vt
