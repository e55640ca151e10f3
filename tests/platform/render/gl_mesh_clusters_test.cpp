// Large meshes split into clusters: every triangle kept once, each cluster
// a tight run of vertices inside its bounds.
#include "platform/render/gl_mesh_clusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace vt {
namespace {

// A flat grid of n x n quads, `cell` metres each, with shared vertices.
Mesh Grid(int n, float cell) {
  Mesh m;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) m.positions.push_back({x * cell, 0.1f * x, z * cell});
  auto at = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      m.indices.insert(m.indices.end(),
                       {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
  m.colors.assign(m.positions.size(), Color::White());
  m.RecalculateNormals();
  m.RecalculateBounds();
  return m;
}

using Tri = std::array<std::array<float, 3>, 3>;

std::multiset<Tri> Triangles(const Mesh& m, const std::vector<uint32_t>& indices, const std::vector<uint32_t>* source) {
  std::multiset<Tri> out;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Tri t;
    for (int k = 0; k < 3; ++k) {
      uint32_t v = source ? (*source)[indices[i + k]] : indices[i + k];
      t[k] = {m.positions[v].x, m.positions[v].y, m.positions[v].z};
    }
    out.insert(t);
  }
  return out;
}

TEST(MeshClustersTest, EveryTriangleOnceInTightClusters) {
  Mesh m = Grid(40, 5);  // 200 m square
  ClusteredMesh c = ClusterMesh(m, 50);
  ASSERT_EQ(c.clusters.size(), 16u);  // 4 x 4 cells of 50 m
  EXPECT_EQ(Triangles(m, c.indices, &c.vertexSource), Triangles(m, m.indices, nullptr));

  uint32_t nextIndex = 0;
  for (const MeshCluster& cl : c.clusters) {
    EXPECT_EQ(cl.firstIndex, nextIndex) << "clusters follow one another";
    nextIndex += cl.indexCount;
    EXPECT_GT(cl.indexCount, 0u);
    for (uint32_t i = cl.firstIndex; i < cl.firstIndex + cl.indexCount; ++i) {
      uint32_t v = c.indices[i];
      ASSERT_GE(v, cl.minVertex);
      ASSERT_LE(v, cl.maxVertex);
      Vec3 p = m.positions[c.vertexSource[v]];
      EXPECT_TRUE(cl.bounds.Contains(p));
    }
    // A 50 m cell of 5 m quads: about 11 x 11 vertices, not the whole mesh's.
    EXPECT_LE(cl.maxVertex - cl.minVertex + 1, 12u * 12u);
    EXPECT_LE(cl.bounds.size().x, 55.f);
  }
  EXPECT_EQ(nextIndex, c.indices.size());
}

TEST(MeshClustersTest, SmallOrNarrowMeshesKeepFewClusters) {
  Mesh small = Grid(4, 5);
  EXPECT_EQ(ClusterMesh(small, 50).clusters.size(), 1u);
  // A long strip along z: split along its length only, and never past maxCells a side.
  Mesh strip = Grid(2, 500);
  ClusteredMesh c = ClusterMesh(strip, 10, 8);
  EXPECT_LE(c.clusters.size(), 64u);
  EXPECT_EQ(Triangles(strip, c.indices, &c.vertexSource), Triangles(strip, strip.indices, nullptr));
}

}  // namespace
}  // namespace vt
