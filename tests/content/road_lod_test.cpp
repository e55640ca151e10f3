// The road's surface is drawn in pieces, each with cheaper far meshes: every
// sample of the road is drawn, and at every level of detail a piece still
// reaches the samples where it meets its neighbours (no gap opens between
// pieces drawn at different levels).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "content_fixture.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_renderer.h"

namespace vt::test {
namespace {

using Point = std::tuple<long, long, long>;
Point Key(const Vec3& p) { return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)}; }

std::set<Point> Points(const Mesh& m) {
  std::set<Point> out;
  for (const Vec3& p : m.positions) out.insert(Key(p));
  return out;
}

class RoadLodTest : public ContentFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RoadLodTest, PiecesDrawEverySampleAndMeetAtEveryLevel) {
  GameObject* lvl = Level(GetParam());
  GameObject* road = lvl->transform().Find("Road")->gameObject();
  // The road's edges at each sample, left and right, as the collider has them.
  const std::vector<Vec3>& edges = road->GetComponent<MeshCollider>()->sharedMesh()->vertices;
  ASSERT_GT(edges.size(), 8u);
  std::vector<bool> drawn(edges.size() / 2, false);
  int pieces = 0;
  for (Transform* child : road->transform().children()) {
    auto* r = child->gameObject()->GetComponent<MeshRenderer>();
    if (!r) continue;
    ++pieces;
    SCOPED_TRACE(child->gameObject()->name());
    ASSERT_TRUE(r->sharedMesh());
    EXPECT_EQ(child->gameObject()->layer(), road->layer());
    const std::set<Point> near = Points(*r->sharedMesh());
    // The samples this piece draws: both edges are its vertices.
    size_t first = edges.size(), last = 0;
    for (size_t s = 0; s < drawn.size(); ++s)
      if (near.count(Key(edges[2 * s])) && near.count(Key(edges[2 * s + 1]))) {
        drawn[s] = true;
        first = std::min(first, s);
        last = std::max(last, s);
      }
    ASSERT_LT(first, last);
    EXPECT_FALSE(r->lods().empty());
    for (const auto& level : r->lods()) {
      ASSERT_TRUE(level.mesh);
      const std::set<Point> far = Points(*level.mesh);
      for (size_t s : {first, last}) {
        EXPECT_TRUE(far.count(Key(edges[2 * s]))) << "sample " << s << " at " << level.distance << " m";
        EXPECT_TRUE(far.count(Key(edges[2 * s + 1]))) << "sample " << s << " at " << level.distance << " m";
      }
    }
  }
  EXPECT_GT(pieces, 1);
  for (size_t s = 0; s < drawn.size(); ++s) EXPECT_TRUE(drawn[s]) << "sample " << s;
}

INSTANTIATE_TEST_SUITE_P(Levels, RoadLodTest, ::testing::Values(1, 11, 15));

}  // namespace
}  // namespace vt::test
