#pragma once
// The check that a mesh's tree and bounds, as the physics world builds them,
// are Bullet's own: shared by the physics tests' made-up meshes and the
// content tests' real tracks.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "platform/physics/mesh_tree.h"

namespace vt::test {

inline void ExpectSameBits(const btVector3& a, const btVector3& b) {
  for (int k = 0; k < 3; ++k) EXPECT_EQ(std::bit_cast<uint32_t>(a[k]), std::bit_cast<uint32_t>(b[k])) << "axis " << k;
}

// Bullet's own shape over `mesh` (bounds worked out by the shape, tree by
// btOptimizedBvh::build) against MeshBounds and BuildMeshTree.
inline void ExpectBulletsTree(const PhysicsMesh& mesh) {
  btTriangleIndexVertexArray arrays(
      mesh.triangleCount(), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh.indices.data())),
      static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh.vertices.size()),
      reinterpret_cast<btScalar*>(const_cast<Vec3*>(mesh.vertices.data())), static_cast<int>(sizeof(Vec3)));
  btBvhTriangleMeshShape bullet(&arrays, true, true);
  btVector3 lo, hi;
  detail::MeshBounds(mesh, lo, hi);
  ExpectSameBits(lo, bullet.getLocalAabbMin());
  ExpectSameBits(hi, bullet.getLocalAabbMax());

  std::unique_ptr<btOptimizedBvh> ours = detail::BuildMeshTree(mesh, lo, hi);
  ASSERT_TRUE(ours);
  btOptimizedBvh& theirs = *bullet.getOptimizedBvh();
  const unsigned short corner[3] = {0, 0, 0}, far[3] = {65535, 65535, 65535};
  ExpectSameBits(ours->unQuantize(corner), theirs.unQuantize(corner));
  ExpectSameBits(ours->unQuantize(far), theirs.unQuantize(far));

  const QuantizedNodeArray &a = ours->getQuantizedNodeArray(), &b = theirs.getQuantizedNodeArray();
  ASSERT_EQ(a.size(), b.size());
  int differ = 0;
  for (int i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(btQuantizedBvhNode)) != 0 && differ++ < 5) ADD_FAILURE() << "node " << i;
  EXPECT_EQ(differ, 0) << "of " << a.size() << " nodes";

  const BvhSubtreeInfoArray &sa = ours->getSubtreeInfoArray(), &sb = theirs.getSubtreeInfoArray();
  ASSERT_EQ(sa.size(), sb.size());
  for (int i = 0; i < sa.size(); ++i) {
    EXPECT_EQ(sa[i].m_rootNodeIndex, sb[i].m_rootNodeIndex) << "subtree " << i;
    EXPECT_EQ(sa[i].m_subtreeSize, sb[i].m_subtreeSize) << "subtree " << i;
    EXPECT_EQ(std::memcmp(sa[i].m_quantizedAabbMin, sb[i].m_quantizedAabbMin, sizeof sa[i].m_quantizedAabbMin), 0);
    EXPECT_EQ(std::memcmp(sa[i].m_quantizedAabbMax, sb[i].m_quantizedAabbMax, sizeof sa[i].m_quantizedAabbMax), 0);
  }
}

}  // namespace vt::test
