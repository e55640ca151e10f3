#include "platform/vehicle/waypoint_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace vt::test {
namespace {

// The windowed search as a plain scan: of the segments that reach into
// [from - window, from + window], the first nearest by horizontal distance;
// the whole line when none does.
WaypointLine::Point ScanNearest(const WaypointLine& line, const Vec3& pos, float from, float window) {
  const std::vector<Vec3>& p = line.points();
  std::vector<float> s{0};
  for (size_t i = 1; i < p.size(); ++i)
    s.push_back(s.back() + glm::length(Vec3(p[i].x - p[i - 1].x, 0, p[i].z - p[i - 1].z)));
  for (bool windowed : {true, false}) {
    WaypointLine::Point best;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 1; i < p.size(); ++i) {
      if (windowed && (s[i] < from - window || s[i - 1] > from + window)) continue;
      const Vec3 a(p[i - 1].x, 0, p[i - 1].z), b(p[i].x, 0, p[i].z), q(pos.x, 0, pos.z);
      const Vec3 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 1e-8f ? std::clamp(glm::dot(q - a, ab) / len2, 0.f, 1.f) : 0.f;
      const float d = glm::length(q - (a + ab * t));
      if (d < bestD) {
        bestD = d;
        best.s = s[i - 1] + (s[i] - s[i - 1]) * t;
        best.position = glm::mix(p[i - 1], p[i], t);
        best.distance = d;
      }
    }
    if (bestD != std::numeric_limits<float>::max()) return best;
  }
  return {};
}

TEST(WaypointLineTest, WindowedNearestIsTheScanOfTheSegmentsInTheWindow) {
  // A hairpin with uneven steps, a repeated point and a climb, so the window
  // decides which leg wins.
  std::vector<Vec3> points;
  for (int i = 0; i <= 40; ++i) points.push_back({0, 0.1f * i, i * (i % 3 + 1) * 0.7f});
  points.push_back(points.back());
  for (int i = 0; i <= 40; ++i) points.push_back({8 + 0.01f * i, 4, points[40].z - i * 2.3f});
  const WaypointLine line(points);
  ASSERT_FALSE(line.empty());

  std::mt19937 rng(14);
  std::uniform_real_distribution<float> x(-20, 30), z(-30, 600), along(-50, line.length() + 50);
  const float windows[] = {0, 0.5f, 7, 60, 1e6f, -3};
  for (int n = 0; n < 4000; ++n) {
    const Vec3 pos(x(rng), 1, z(rng));
    const float from = n % 7 == 0 ? -1 : along(rng);
    const float window = windows[n % 6];
    const WaypointLine::Point got = line.Nearest(pos, from, window);
    const WaypointLine::Point want =
        from >= 0 ? ScanNearest(line, pos, from, window) : ScanNearest(line, pos, 0, 1e30f);
    ASSERT_EQ(got.s, want.s) << n;
    ASSERT_EQ(got.distance, want.distance) << n;
    ASSERT_EQ(got.position, want.position) << n;
  }
}

}  // namespace
}  // namespace vt::test
