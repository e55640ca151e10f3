// The road's nearest-point search against a plain scan of its samples.
#include "content/road_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "content/assets.h"
#include "content/level_catalog.h"
#include "content/track_data.h"

namespace vt::test {
namespace {

// The plain search: every fifth sample in order, the nearest first met,
// then the nearest foot on the segments within six samples of it.
float ScanDistance(const content::RoadPath& path, float x, float z, int& segment) {
  const auto& s = path.samples();
  const int n = static_cast<int>(s.size());
  int best = 0;
  float bestD = 1e30f;
  for (int i = 0; i < n; i += 5) {
    float dx = s[i].position.x - x, dz = s[i].position.z - z;
    if (dx * dx + dz * dz < bestD) {
      bestD = dx * dx + dz * dz;
      best = i;
    }
  }
  float d = 1e30f;
  for (int i = std::max(0, best - 6); i < std::min(n - 1, best + 6); ++i) {
    Vec2 a{s[i].position.x, s[i].position.z}, b{s[i + 1].position.x, s[i + 1].position.z}, p{x, z};
    float t = std::clamp(glm::dot(p - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-9f), 0.f, 1.f);
    float di = glm::length(p - (a + (b - a) * t));
    if (di < d) {
      d = di;
      segment = i;
    }
  }
  return d;
}

// On every level's road, at points on and beside the road and far outside
// its bounds (where the grid has no cells), the grid finds what the scan finds.
TEST(RoadPathTest, NearestFindsWhatAScanOfTheSamplesFinds) {
  for (int level = 1; level <= 15; ++level) {
    content::TrackData data;
    std::string error;
    std::vector<std::string> warnings;
    auto text = content::Assets::ReadText(content::Assets::Path(content::TrackFile(level)));
    ASSERT_TRUE(text);
    ASSERT_TRUE(content::ParseTrack(*text, data, error, warnings)) << error;
    content::RoadPath path(data);
    std::mt19937 rng(static_cast<unsigned>(level));
    Vec2 lo = path.minXZ() - Vec2(400), hi = path.maxXZ() + Vec2(400);  // past the grid too
    std::uniform_real_distribution<float> ux(lo.x, hi.x), uz(lo.y, hi.y), near(-12, 12);
    const auto& samples = path.samples();
    for (int k = 0; k < 3000; ++k) {
      float x = ux(rng), z = uz(rng);
      if (k % 2 == 0) {  // by the road, where neighbouring samples nearly tie
        const Vec3& p = samples[rng() % samples.size()].position;
        x = p.x + near(rng);
        z = p.z + near(rng);
      }
      int segment = -1;
      float want = ScanDistance(path, x, z, segment);
      content::RoadPoint got = path.Nearest(x, z);
      ASSERT_EQ(got.index, segment) << "level " << level << " at " << x << ", " << z;
      ASSERT_EQ(got.distance, want) << "level " << level << " at " << x << ", " << z;
    }
  }
}

}  // namespace
}  // namespace vt::test
