#include "platform/vehicle/waypoint_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

Vec3 FlatDirection(const Vec3& a, const Vec3& b) {
  Vec3 d = Flat(b - a);
  float l = glm::length(d);
  return l > 1e-4f ? d / l : Vec3(0, 0, 1);
}

}  // namespace

WaypointLine::WaypointLine(std::vector<Vec3> points) : points_(std::move(points)) {
  s_.reserve(points_.size());
  float s = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) s += glm::length(Flat(points_[i] - points_[i - 1]));
    s_.push_back(s);
  }
}

WaypointLine::Point WaypointLine::At(float s) const {
  Point p;
  if (points_.empty()) return p;
  if (points_.size() == 1) {
    p.position = points_[0];
    return p;
  }
  s = std::clamp(s, 0.f, length());
  size_t i = static_cast<size_t>(std::upper_bound(s_.begin(), s_.end(), s) - s_.begin());
  i = std::clamp<size_t>(i, 1, points_.size() - 1);
  float seg = s_[i] - s_[i - 1];
  float t = seg > 1e-4f ? (s - s_[i - 1]) / seg : 0.f;
  p.s = s;
  p.position = glm::mix(points_[i - 1], points_[i], t);
  p.direction = FlatDirection(points_[i - 1], points_[i]);
  return p;
}

WaypointLine::Point WaypointLine::Nearest(const Vec3& pos, float from, float window) const {
  Point best;
  if (empty()) return best;
  float bestD = std::numeric_limits<float>::max();
  const Vec3 q = Flat(pos);
  // The segments within the window, [first, end): the distances grow along
  // the line, so those that end before it and those that start after it lie
  // at either end, found by halving instead of testing every segment.
  size_t first = 1, end = points_.size();
  if (from >= 0 && !std::isnan(s_.back())) {
    first = static_cast<size_t>(std::lower_bound(s_.begin() + 1, s_.end(), from - window) - s_.begin());
    end = std::min(end, static_cast<size_t>(std::upper_bound(s_.begin(), s_.end(), from + window) - s_.begin()) + 1);
  }
  for (size_t i = first; i < end; ++i) {
    if (from >= 0 && (s_[i] < from - window || s_[i - 1] > from + window)) continue;
    Vec3 a = Flat(points_[i - 1]), b = Flat(points_[i]);
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 1e-8f ? std::clamp(glm::dot(q - a, ab) / len2, 0.f, 1.f) : 0.f;
    float d = glm::length(q - (a + ab * t));
    if (d < bestD) {
      bestD = d;
      best.s = s_[i - 1] + (s_[i] - s_[i - 1]) * t;
      best.position = glm::mix(points_[i - 1], points_[i], t);
      best.direction = FlatDirection(points_[i - 1], points_[i]);
      best.distance = d;
    }
  }
  // Nothing within the window: search the whole line.
  if (bestD == std::numeric_limits<float>::max()) return Nearest(pos);
  return best;
}

}  // namespace vt
