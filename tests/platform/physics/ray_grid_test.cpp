// The check that lets a ray skip Bullet's triangle test: whenever it says the
// test reports nothing, Bullet's own test, run on the same triangle and ray,
// reports nothing, down to rays through the thin band just outside each edge
// where Bullet's tolerance still lets a hit through.
#include "platform/physics/ray_grid.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace vt::test {
namespace {

// Bullet's own triangle test, counting what it reports.
struct BulletTest final : btTriangleRaycastCallback {
  BulletTest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
  btScalar reportHit(const btVector3&, btScalar, int, int) override {
    ++hits;
    return m_hitFraction;
  }
  int hits = 0;
};

struct Triangle {
  btVector3 v[3];
};

// Triangles as the tracks have them and worse: road-sized and flat, steep
// (a rail's side), slivers, tiny ones, and each far from the origin too,
// where floats are coarse.
std::vector<Triangle> Triangles(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Triangle> out;
  const btVector3 offsets[] = {{0, 0, 0}, {812.5f, 40.25f, -1333.f}, {-4900.f, 310.f, 4100.f}, {90000.f, 0, -70000.f}};
  for (const btVector3& at : offsets)
    for (int i = 0; i < 40; ++i) {
      const float size = i % 4 == 0 ? 0.05f : i % 4 == 1 ? 1.f : 6.f;
      Triangle t;
      for (btVector3& p : t.v) p = btVector3(unit(rng), 0.2f * unit(rng), unit(rng)) * size;
      if (i % 5 == 1) t.v[2] = t.v[0] + (t.v[1] - t.v[0]) * 0.5f + btVector3(0, 0.01f * size, 0);  // a sliver
      if (i % 5 == 2)
        for (btVector3& p : t.v) p = btVector3(p.x(), 3 * p.y() / 0.2f, 0.01f * p.z());  // near upright
      if (i % 5 == 3)
        for (btVector3& p : t.v) p.setY(0.5f);  // level: a ray straight down has no width across it
      for (btVector3& p : t.v) p += at;
      out.push_back(t);
    }
  return out;
}

TEST(RayGridTest, TriangleSidesProveOnlyMissesBulletAlsoFinds) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1, 1);
  long misses = 0, bandHits = 0, cases = 0;
  for (const Triangle& t : Triangles(rng)) {
    const detail::TriangleSides sides(t.v);
    const btVector3 n = (t.v[1] - t.v[0]).cross(t.v[2] - t.v[0]);
    if (n.length2() == 0) continue;
    const btVector3 unitN = n.normalized();
    for (int e = 0; e < 3; ++e) {
      const btVector3& a = t.v[e];
      const btVector3& b = t.v[(e + 1) % 3];
      // Outward, in the triangle's plane, across edge a-b.
      btVector3 out = (b - a).cross(unitN);
      if (out.length2() == 0) continue;
      out.normalize();
      // Bullet lets a point this far past the edge through (1e-4 |N|^2 over |N| |b - a|).
      const float band = 1e-4f * n.length() / (b - a).length();
      for (float along : {0.f, 0.5f, 1.f, 0.999f})
        for (float past : {0.f, 0.3f, 0.9f, 1.2f, 3.f, 1e2f, 1e4f, -0.5f, -1e3f}) {
          const btVector3 at = a + (b - a) * along + out * (past * band);
          for (int r = 0; r < 3; ++r) {
            // Short rays (a wheel's) crossing the plane there, square to it
            // and a little slanted, and longer slanting ones.
            const btVector3 dir = unitN + btVector3(unit(rng), unit(rng), unit(rng)) * (r == 0   ? 0.f
                                                                                        : r == 1 ? 0.1f
                                                                                                 : 0.7f);
            const float before = r == 2 ? 40.f : 0.8f, after = r == 2 ? 25.f : 0.6f;
            const btVector3 from = at + dir * before, to = at - dir * after;
            BulletTest bullet(from, to);
            btVector3 v[3] = {t.v[0], t.v[1], t.v[2]};
            bullet.processTriangle(v, 0, 0);
            const detail::PointBounds bounds(from, to);
            ASSERT_TRUE(bounds.usable);
            const bool missed = sides.Misses(bounds);
            ++cases;
            misses += missed;
            bandHits += bullet.hits > 0 && past > 0;
            ASSERT_FALSE(missed && bullet.hits > 0)
                << "a hit was ruled out: edge " << e << " along " << along << " past " << past << " ray " << r
                << " triangle at " << t.v[0].x() << " " << t.v[0].y() << " " << t.v[0].z();
          }
        }
    }
  }
  // The cases reach both sides of the line: hits just past the edges that
  // Bullet's tolerance lets through, and misses proved well outside.
  EXPECT_GT(bandHits, 200);
  EXPECT_GT(misses, cases / 20);
}

TEST(RayGridTest, TriangleSidesProveNothingForDegenerateOrFarInput) {
  // A triangle without area, and rays that are not finite or lie beyond a float's comfortable range.
  const btVector3 flat[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const btVector3 big[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
  EXPECT_FALSE(detail::TriangleSides(flat).Misses(detail::PointBounds({50, 1, 50}, {50, -1, 50})));
  EXPECT_TRUE(detail::TriangleSides(big).Misses(detail::PointBounds({50, 1, 50}, {50, -1, 50})));
  EXPECT_FALSE(detail::PointBounds({NAN, 1, 0}, {0, -1, 0}).usable);
  EXPECT_FALSE(detail::PointBounds({0, 1, 0}, {INFINITY, -1, 0}).usable);
  EXPECT_FALSE(detail::PointBounds({5e6f, 1, 0}, {5e6f, -1, 0}).usable);
}

}  // namespace
}  // namespace vt::test
