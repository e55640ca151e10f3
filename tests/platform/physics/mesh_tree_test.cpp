// A static mesh's bounds and tree, built by the physics world without
// Bullet's own walks and builder, are Bullet's to the bit; the triangles its
// grid hands a box are those of Bullet's tree walk, in the walk's order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/mesh_tree_check.h"
#include "platform/physics/mesh_triangles.h"
#include "platform/physics/triangle_recorder.h"

namespace vt::test {
namespace {

// A road: a strip two triangles wide that curves and climbs, as the tracks' are.
PhysicsMesh Strip(int samples) {
  PhysicsMesh m;
  float heading = 0, x = 0, z = 0;
  for (int i = 0; i < samples; ++i) {
    heading += 0.01f * std::sin(static_cast<float>(i) * 0.013f);
    x += 2 * std::sin(heading);
    z += 2 * std::cos(heading);
    const float y = 8 * std::sin(static_cast<float>(i) * 0.004f);
    const float rx = 5 * std::cos(heading), rz = -5 * std::sin(heading);
    m.vertices.push_back({x - rx, y, z - rz});
    m.vertices.push_back({x + rx, y, z + rz});
  }
  for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(samples); ++i) {
    uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
  }
  return m;
}

// Triangles anywhere, many of them sharing coordinates (ties in the split),
// with signed zeros among them.
PhysicsMesh Soup(int triangles, unsigned seed) {
  PhysicsMesh m;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> cell(-20, 20);
  for (int t = 0; t < 3 * triangles; ++t) {
    auto coordinate = [&] {
      const int c = cell(rng);
      return c == 0 ? (t % 2 ? -0.f : 0.f) : static_cast<float>(c) * 1.5f;
    };
    const float x = coordinate(), y = coordinate(), z = coordinate();
    m.vertices.push_back({x, y, z});
    m.indices.push_back(static_cast<uint32_t>(t));
  }
  return m;
}

TEST(MeshTreeTest, BoundsAndTreeAreBulletsOwn) {
  struct Case {
    std::string name;
    PhysicsMesh mesh;
  };
  std::vector<Case> cases;
  cases.push_back({"one triangle", {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}}});
  // Flat on y, at -0 first: every box is widened to 2 mm, and Bullet's bounds
  // say +0 above (the margin added) and -0 below.
  cases.push_back({"flat quad", {{{-0.f, -0.f, -0.f}, {4, 0, 0}, {0, 0, 4}, {4, -0.f, 4}}, {0, 2, 1, 1, 2, 3}}});
  // A vertex no triangle uses lies outside the bounds.
  cases.push_back({"unused vertex", {{{0, 0, 0}, {1, 2, 0}, {0, 1, 1}, {500, -500, 500}}, {0, 1, 2, 2, 1, 0}}});
  // The same triangle over and over: no variance, every split down the middle.
  PhysicsMesh same;
  same.vertices = {{1, 2, 3}, {4, 2, 3}, {1, 2, 7}};
  for (int i = 0; i < 300; ++i) same.indices.insert(same.indices.end(), {0, 1, 2});
  cases.push_back({"one triangle 300 times", same});
  cases.push_back({"road of 40 triangles", Strip(21)});
  cases.push_back({"road of 6,000 triangles", Strip(3001)});
  cases.push_back({"soup of 2,500 triangles", Soup(2500, 7)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBulletsTree(c.mesh);
  }
}

// Boxes of a vehicle's size wandering over the mesh (small steps that keep
// within the leaves kept near them, longer ones that leave them, jumps, and
// boxes reaching past the mesh's edges), each against Bullet's own walk of
// the same shape, with the tree built as the world builds it.
TEST(MeshTrianglesTest, ABoxGetsTheTrianglesOfBulletsWalkInItsOrder) {
  struct Case {
    std::string name;
    PhysicsMesh mesh;
  };
  std::vector<Case> cases;
  cases.push_back({"road of 6,000 triangles", Strip(3001)});
  cases.push_back({"soup of 2,500 triangles", Soup(2500, 7)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PhysicsMesh& mesh = c.mesh;
    btTriangleIndexVertexArray arrays(
        mesh.triangleCount(), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh.indices.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh.vertices.size()),
        reinterpret_cast<btScalar*>(const_cast<Vec3*>(mesh.vertices.data())), static_cast<int>(sizeof(Vec3)));
    btVector3 lo, hi;
    detail::MeshBounds(mesh, lo, hi);
    arrays.setPremadeAabb(lo, hi);
    btBvhTriangleMeshShape shape(&arrays, true, false);
    std::unique_ptr<btOptimizedBvh> tree = detail::BuildMeshTree(mesh, lo, hi);
    shape.setOptimizedBvh(tree.get());
    std::unique_ptr<detail::MeshTriangles> triangles = detail::MeshTriangles::For(shape);
    ASSERT_TRUE(triangles);

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0, 1);
    detail::MeshTriangles::Nearby near;
    btVector3 at = btScalar(0.5) * (lo + hi);
    int found = 0, queries = 0;
    for (int i = 0; i < 4000; ++i) {
      const float kind = unit(rng);
      const float step = kind < 0.6f ? 0.3f : kind < 0.9f ? 2.f : 0.f;
      if (step == 0) {  // a jump anywhere, past the edges too
        at = lo + (hi - lo) * btVector3(1.2f * unit(rng) - 0.1f, unit(rng), 1.2f * unit(rng) - 0.1f);
      } else {
        at += btVector3(unit(rng) - 0.5f, 0.2f * (unit(rng) - 0.5f), unit(rng) - 0.5f) * step;
      }
      // Mostly near a vertex, so that most boxes meet triangles.
      if (kind < 0.9f && i % 10 == 0) {
        const Vec3& v = mesh.vertices[static_cast<size_t>(unit(rng) * float(mesh.vertices.size() - 1))];
        at.setValue(v.x, v.y, v.z);
      }
      const btVector3 half(1 + 6 * unit(rng), 0.5f + unit(rng), 1 + 6 * unit(rng));
      TriangleRecorder bullet, ours;
      shape.processAllTriangles(&bullet, at - half, at + half);
      triangles->Process(ours, at - half, at + half, near);
      ASSERT_EQ(ours.seen, bullet.seen) << "query " << i;
      found += bullet.seen.size() > 0;
      queries += 1;
    }
    EXPECT_GT(found, queries / 4);  // the boxes met the mesh often
  }
}

}  // namespace
}  // namespace vt::test
