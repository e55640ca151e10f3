// A static mesh's bounds and tree, built by the physics world without
// Bullet's own walks and builder, are Bullet's to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/mesh_tree_check.h"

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

}  // namespace
}  // namespace vt::test
