// The land's far tiles: cheaper grids that keep every sample of the tile's
// edges, so that neighbours at any two levels of detail meet without a crack.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "content/terrain_builder.h"

namespace vt::test {
namespace {

constexpr int kCells = 32;
constexpr float kSpacing = 5;

// A bumpy tile, row by row as the land's tiles are, its colours telling the samples apart.
Mesh BumpyTile() {
  Mesh m;
  const int n = kCells + 1;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i) * kSpacing, z = static_cast<float>(k) * kSpacing;
      m.positions.push_back({x, 6 * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 0.01f * x * z, z});
      m.normals.push_back({0, 1, 0});
      m.colors.push_back({static_cast<float>(i) / n, static_cast<float>(k) / n, 0.5f, 1});
    }
  return m;
}

using Point = std::tuple<float, float, float>;
Point Key(const Vec3& p) { return {p.x, p.y, p.z}; }

bool OnEdge(const Vec3& p) {
  const float last = kCells * kSpacing;
  return p.x == 0 || p.z == 0 || p.x == last || p.z == last;
}

TEST(FarTileMesh, KeepsTheEdgesWholeAndCoversTheTileOnce) {
  const Mesh near = BumpyTile();
  std::set<Point> nearEdge;
  for (const Vec3& p : near.positions)
    if (OnEdge(p)) nearEdge.insert(Key(p));
  int before = 2 * kCells * kCells;
  for (int step : {2, 4, 8}) {
    SCOPED_TRACE(step);
    const Mesh far = content::FarTileMesh(near, kCells, step);
    ASSERT_TRUE(far.IsValid());
    EXPECT_LT(far.triangleCount(), before);
    before = far.triangleCount();

    // Every vertex is a sample of the near tile, with its normal and colour;
    // inside, only every step-th; on the edges, every one.
    std::map<Point, size_t> nearIndex;
    for (size_t v = 0; v < near.positions.size(); ++v) nearIndex[Key(near.positions[v])] = v;
    std::set<Point> farEdge;
    for (size_t v = 0; v < far.positions.size(); ++v) {
      const Vec3& p = far.positions[v];
      auto it = nearIndex.find(Key(p));
      ASSERT_NE(it, nearIndex.end());
      EXPECT_EQ(far.colors[v].r, near.colors[it->second].r);
      EXPECT_EQ(far.colors[v].g, near.colors[it->second].g);
      if (OnEdge(p)) {
        farEdge.insert(Key(p));
      } else {
        const int i = static_cast<int>(std::lround(p.x / kSpacing)), k = static_cast<int>(std::lround(p.z / kSpacing));
        EXPECT_TRUE(i % step == 0 && k % step == 0) << i << " " << k;
      }
    }
    EXPECT_EQ(farEdge, nearEdge);

    // Seen from above the triangles face up and cover the tile exactly once:
    // their areas add up to the tile's, and no edge is used twice the same way.
    double area = 0;
    std::set<std::pair<uint32_t, uint32_t>> directed;
    for (size_t t = 0; t + 2 < far.indices.size(); t += 3) {
      const uint32_t a = far.indices[t], b = far.indices[t + 1], c = far.indices[t + 2];
      const Vec3 n = glm::cross(far.positions[b] - far.positions[a], far.positions[c] - far.positions[a]);
      EXPECT_GT(n.y, 0);
      area += 0.5 * n.y;
      for (auto e : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) EXPECT_TRUE(directed.insert(e).second);
    }
    EXPECT_NEAR(area, std::pow(kCells * kSpacing, 2), 1e-3);
  }
}

}  // namespace
}  // namespace vt::test
