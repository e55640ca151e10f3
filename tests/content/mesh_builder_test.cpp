// Shapes for scenery and vehicles: every face's normal points out of the
// shape, or a renderer culling back faces would draw them inside out.
#include "content/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace vt::test {
namespace {

using content::MeshBuilder;

// Builds each shape into an empty mesh and checks, triangle by triangle, that it faces away from a
// point inside. A ShapeCase supplies the builder call and that point, and the parameterised test
// takes both through the same move, turn and scale. The check needs a point behind the plane of
// every face, so a new case must choose its centre with care. The roof has a test of its own,
// without a placement.
struct ShapeCase {
  const char* name;
  std::function<void(MeshBuilder&)> build;
  Vec3 center;  // a point inside the shape
};

class MeshBuilderTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderTest, FacesPointOutwards) {
  Mesh m;
  MeshBuilder b(m);
  // Placed before building, so that the shape's vertices go through it. The turn and the move
  // would show up normals that were treated like positions.
  b.Place({3, 1, -2}, 37, Vec3(1.5f));
  GetParam().build(b);
  // Both are asserted because the loop indexes the arrays unchecked and would pass on a mesh with
  // no triangles.
  ASSERT_TRUE(m.IsValid());
  ASSERT_GT(m.triangleCount(), 0);
  glm::mat4 place = glm::translate(glm::mat4(1), Vec3(3, 1, -2)) * glm::mat4_cast(EulerToQuat({0, 37, 0}));
  // The centre is scaled first, then turned and moved. The box's (0, 1, 0) becomes (0, 1.5, 0),
  // stays there under a turn about y, and ends at (3, 2.5, -2).
  Vec3 inside = Vec3(place * Vec4(GetParam().center * 1.5f, 1));
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3& a = m.positions[m.indices[t]];
    const Vec3& c = m.positions[m.indices[t + 2]];
    const Vec3& bb = m.positions[m.indices[t + 1]];
    Vec3 mid = (a + bb + c) / 3.f;
    // The normal that the vertex order gives, which is what back-face culling goes by. Only its
    // sign against the outward direction counts, so it is not normalised; a triangle without area
    // gives zero and fails.
    Vec3 geometric = glm::cross(bb - a, c - a);
    EXPECT_GT(glm::dot(geometric, mid - inside), 0) << "triangle " << t / 3;
    // The stored normal is separate data and could disagree with the vertex order.
    EXPECT_GT(glm::dot(m.normals[m.indices[t]], mid - inside), 0) << "triangle " << t / 3;
  }
}

// The case names become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Shapes, MeshBuilderTest,
                         ::testing::Values(ShapeCase{"Box",
                                                     [](MeshBuilder& b) {
                                                       b.Box({0, 1, 0}, {2, 2, 4}, Color::White());
                                                     },
                                                     {0, 1, 0}},
                                           ShapeCase{"Prism",
                                                     [](MeshBuilder& b) {
                                                       b.Prism({0, 0, 0}, 1, 0.7f, 2, 6, Color::White());
                                                     },
                                                     {0, 1, 0}},
                                           ShapeCase{"Cone",
                                                     [](MeshBuilder& b) {
                                                       // A radius of 0 draws one end to a point. A cap
                                                       // there would have triangles without area, which
                                                       // fail the test.
                                                       b.Prism({0, 0, 0}, 1, 0, 3, 6, Color::White());
                                                     },
                                                     {0, 0.3f, 0}},
                                           ShapeCase{
                                               "Wheel",
                                               [](MeshBuilder& b) {
                                                 b.Wheel({0, 0, 0}, 0.5f, 0.3f, 12, Color::White(), Color::White());
                                               },
                                               {0, 0, 0}},
                                           ShapeCase{"Rock",
                                                     [](MeshBuilder& b) {
                                                       b.Rock({0, 0, 0}, 1, 7, Color::White());
                                                     },
                                                     {0, 0.1f, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The roof's slopes and gables face up and out from the ridge's middle.
TEST(MeshBuilderRoof, FacesPointAwayFromTheRidgeLine) {
  Mesh m;
  MeshBuilder b(m);
  b.Roof({0, 1, 0}, {6, 2, 4}, 1.5f, Color::White());
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 mid = (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.f;
    // The point has to lie below the slopes: from a point in a slope's own plane the product would
    // be 0.
    EXPECT_GT(glm::dot(m.normals[m.indices[t]], mid - Vec3(0, 2.5f, 0)), 0) << "triangle " << t / 3;
  }
}

}  // namespace
}  // namespace vt::test
