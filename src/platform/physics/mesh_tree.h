#pragma once
// Private to the physics library: the quantized tree over a static triangle
// mesh that Bullet's btBvhTriangleMeshShape walks for contacts (and that the
// ray grids read their leaves from).
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <memory>

#include "platform/physics/mesh_collider.h"

namespace vt::detail {

// The mesh's bounds as btTriangleMeshShape works them out on its own (the
// extreme vertex of its triangles along each axis, first one met kept), for
// the mesh interface's premade bounds: the shape then skips its six walks
// over every triangle.
void MeshBounds(const PhysicsMesh& mesh, btVector3& lo, btVector3& hi);

// The tree btOptimizedBvh::build makes for `mesh` (one part, unscaled) with
// quantization over lo..hi: node for node, the same quantized boxes, escape
// indices and subtree headers. It splits the same way, but works out each
// leaf's centre once instead of at every level, shares the two passes'
// means and merges a node's box from its children's, so a road's tree costs
// a fraction of Bullet's own build.
std::unique_ptr<btOptimizedBvh> BuildMeshTree(const PhysicsMesh& mesh, const btVector3& lo, const btVector3& hi);

}  // namespace vt::detail
