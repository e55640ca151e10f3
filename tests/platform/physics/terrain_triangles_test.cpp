// A height field's triangles within a box, as the box-against-ground contacts
// get them, are those of Bullet's own walk, bit for bit and in its order.
#include "platform/physics/terrain_triangles.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/physics/triangle_recorder.h"

namespace vt::test {
namespace {

// Hills with a flat stretch (many triangles' heights equal, and boxes whose
// bottom or top sits exactly on them), scaled as the world scales its
// fields, and boxes of a vehicle's size all over it and past its edges.
TEST(TerrainTrianglesTest, ABoxGetsTheTrianglesOfBulletsWalkInItsOrder) {
  constexpr int kColumns = 61, kRows = 47;
  constexpr float kFlat = 1.25f;
  std::vector<float> heights;
  for (int z = 0; z < kRows; ++z)
    for (int x = 0; x < kColumns; ++x)
      heights.push_back(x < 20 ? kFlat : 3 * std::sin(0.3f * float(x)) * std::cos(0.2f * float(z)) + 0.05f * float(z));
  btHeightfieldTerrainShape shape(kColumns, kRows, heights.data(), -4.f, 6.f, 1, false);
  shape.setLocalScaling(btVector3(2.5f, 1, 2.5f));
  std::unique_ptr<detail::TerrainTriangles> triangles = detail::TerrainTriangles::For(shape);
  ASSERT_TRUE(triangles);

  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  int found = 0, exact = 0;
  for (int i = 0; i < 3000; ++i) {
    btVector3 at = lo + (hi - lo) * btVector3(1.3f * unit(rng) - 0.15f, unit(rng), 1.3f * unit(rng) - 0.15f);
    const btVector3 half(0.5f + 6 * unit(rng), 0.3f + 2 * unit(rng), 0.5f + 6 * unit(rng));
    btVector3 boxLo = at - half, boxHi = at + half;
    if (i % 3 == 0) {  // over the flat stretch, touching it exactly from above or below
      boxLo.setX(lo.x() + 10 * unit(rng));
      boxHi.setX(boxLo.x() + 2 * half.x());
      const float flat = kFlat - 1;  // the heights less the field's middle (-4 to 6)
      if (i % 2) {
        boxLo.setY(flat);
      } else {
        boxHi.setY(flat);
      }
      ++exact;
    }
    TriangleRecorder bullet, ours;
    shape.processAllTriangles(&bullet, boxLo, boxHi);
    triangles->Process(ours, boxLo, boxHi);
    ASSERT_EQ(ours.seen, bullet.seen) << "box " << i;
    found += !bullet.seen.empty();
  }
  EXPECT_GT(found, 1000);
  EXPECT_GT(exact, 500);
}

TEST(TerrainTrianglesTest, OtherFieldsAreLeftToBullet) {
  std::vector<float> heights(16, 0.f);
  btHeightfieldTerrainShape diamonds(4, 4, heights.data(), -1.f, 1.f, 1, false);
  diamonds.setUseDiamondSubdivision(true);
  btHeightfieldTerrainShape sideways(4, 4, heights.data(), -1.f, 1.f, 0, false);
  btHeightfieldTerrainShape flipped(4, 4, heights.data(), -1.f, 1.f, 1, true);
  EXPECT_FALSE(detail::TerrainTriangles::For(diamonds));
  EXPECT_FALSE(detail::TerrainTriangles::For(sideways));
  EXPECT_FALSE(detail::TerrainTriangles::For(flipped));
  btBoxShape box(btVector3(1, 1, 1));
  EXPECT_FALSE(detail::TerrainTriangles::For(box));
}

}  // namespace
}  // namespace vt::test
