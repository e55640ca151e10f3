// The quantized tree of a static triangle mesh (see mesh_tree.h).
#include "platform/physics/mesh_tree.h"

#include <algorithm>
#include <vector>

namespace vt::detail {

namespace {

// The tree's nodes are filled in Bullet's order: a node, then its first
// child's subtree, then its second's. Every value is worked out with the
// same float operations in the same order as btQuantizedBvh::buildTree, so
// every node comes out the same.
class MeshTree final : public btOptimizedBvh {
 public:
  void Build(const PhysicsMesh& mesh, const btVector3& lo, const btVector3& hi);

 private:
  struct Leaf {
    btVector3 center;  // of the unquantized box, as Bullet's split reads it
    btQuantizedBvhNode node;
    // The box as a parent's merge sees it: unquantized, then quantized again.
    unsigned short lo[3], hi[3];
  };

  // Fills the subtree of leaves [start, end) from m_curNodeIndex on; `lo` and
  // `hi` get the merged box of its leaves.
  void Subtree(std::vector<Leaf>& leaves, int start, int end, unsigned short lo[3], unsigned short hi[3]);
};

void MeshTree::Build(const PhysicsMesh& mesh, const btVector3& lo, const btVector3& hi) {
  setQuantizationValues(lo, hi);
  const int count = mesh.triangleCount();
  std::vector<Leaf> leaves(static_cast<size_t>(count));
  // A leaf per triangle as btOptimizedBvh::build's callback makes it: the
  // triangle's box, at least 2 mm thick on each axis, quantized outwards.
  constexpr btScalar kMinDimension = 0.002f, kMinHalfDimension = 0.001f;
  for (int t = 0; t < count; ++t) {
    btVector3 a(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), b = -a;
    for (int k = 0; k < 3; ++k) {
      const Vec3& v = mesh.vertices[mesh.indices[static_cast<size_t>(3 * t + k)]];
      const btVector3 p(v.x, v.y, v.z);
      a.setMin(p);
      b.setMax(p);
    }
    for (int axis = 0; axis < 3; ++axis)
      if (b[axis] - a[axis] < kMinDimension) {
        b[axis] += kMinHalfDimension;
        a[axis] -= kMinHalfDimension;
      }
    Leaf& leaf = leaves[static_cast<size_t>(t)];
    quantize(leaf.node.m_quantizedAabbMin, a, 0);
    quantize(leaf.node.m_quantizedAabbMax, b, 1);
    leaf.node.m_escapeIndexOrTriangleIndex = t;  // part 0
    const btVector3 boxLo = unQuantize(leaf.node.m_quantizedAabbMin), boxHi = unQuantize(leaf.node.m_quantizedAabbMax);
    leaf.center = btScalar(0.5) * (boxHi + boxLo);
    quantize(leaf.lo, boxLo, 0);
    quantize(leaf.hi, boxHi, 1);
  }
  m_quantizedContiguousNodes.resize(2 * count);
  m_curNodeIndex = 0;
  unsigned short rootLo[3], rootHi[3];
  Subtree(leaves, 0, count, rootLo, rootHi);
  // A tree smaller than one subtree gets one header for the whole of it.
  if (m_SubtreeHeaders.size() == 0) {
    btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
    const btQuantizedBvhNode& root = m_quantizedContiguousNodes[0];
    subtree.setAabbFromQuantizeNode(root);
    subtree.m_rootNodeIndex = 0;
    subtree.m_subtreeSize = root.isLeafNode() ? 1 : root.getEscapeIndex();
  }
  m_subtreeHeaderCount = m_SubtreeHeaders.size();
}

void MeshTree::Subtree(std::vector<Leaf>& leaves, int start, int end, unsigned short lo[3], unsigned short hi[3]) {
  const int count = end - start;
  const int node = m_curNodeIndex;
  if (count == 1) {
    const Leaf& leaf = leaves[static_cast<size_t>(start)];
    m_quantizedContiguousNodes[node] = leaf.node;
    std::copy(leaf.lo, leaf.lo + 3, lo);
    std::copy(leaf.hi, leaf.hi + 3, hi);
    ++m_curNodeIndex;
    return;
  }
  // The axis of the centres' greatest variance (calcSplittingAxis), then the
  // centres above their mean on it first (sortAndCalcSplittingIndex, whose
  // mean is the same sum over the same order).
  btVector3 means(0, 0, 0), variance(0, 0, 0);
  for (int i = start; i < end; ++i) means += leaves[static_cast<size_t>(i)].center;
  means *= btScalar(1.) / static_cast<btScalar>(count);
  for (int i = start; i < end; ++i) {
    btVector3 d = leaves[static_cast<size_t>(i)].center - means;
    d = d * d;
    variance += d;
  }
  variance *= btScalar(1.) / (static_cast<btScalar>(count) - 1);
  const int axis = variance.maxAxis();
  const btScalar split = means[axis];
  int middle = start;
  for (int i = start; i < end; ++i)
    if (leaves[static_cast<size_t>(i)].center[axis] > split) {
      std::swap(leaves[static_cast<size_t>(i)], leaves[static_cast<size_t>(middle)]);
      ++middle;
    }
  // A split that leaves either side with less than a third goes down the middle.
  const int third = count / 3;
  if (middle <= start + third || middle >= end - 1 - third) middle = start + (count >> 1);

  ++m_curNodeIndex;
  const int left = m_curNodeIndex;
  unsigned short leftLo[3], leftHi[3], rightLo[3], rightHi[3];
  Subtree(leaves, start, middle, leftLo, leftHi);
  const int right = m_curNodeIndex;
  Subtree(leaves, middle, end, rightLo, rightHi);

  // The node's box: Bullet starts from the far corners and merges in every
  // leaf below; the children's merged boxes hold the same minima and maxima.
  btQuantizedBvhNode& n = m_quantizedContiguousNodes[node];
  quantize(n.m_quantizedAabbMin, m_bvhAabbMax, 0);
  quantize(n.m_quantizedAabbMax, m_bvhAabbMin, 1);
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(leftLo[k], rightLo[k]);
    hi[k] = std::max(leftHi[k], rightHi[k]);
    n.m_quantizedAabbMin[k] = std::min(n.m_quantizedAabbMin[k], lo[k]);
    n.m_quantizedAabbMax[k] = std::max(n.m_quantizedAabbMax[k], hi[k]);
  }
  const int escape = m_curNodeIndex - node;
  if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
    updateSubtreeHeaders(left, right);
  n.m_escapeIndexOrTriangleIndex = -escape;
}

}  // namespace

void MeshBounds(const PhysicsMesh& mesh, btVector3& lo, btVector3& hi) {
  // btTriangleMeshShape::recalcLocalAabb asks for the supporting vertex along
  // +x, -x, +y, ...: the first vertex, triangle by triangle, whose dot product
  // beats the best so far (from -BT_LARGE_FLOAT; the origin if none does),
  // then adds its margin, still 0 (which turns a -0 bound into +0).
  struct Extremes {
    btScalar most = -BT_LARGE_FLOAT, least = -BT_LARGE_FLOAT, top = 0, bottom = 0;
    void Meet(float v) {
      if (v > most) most = top = v;
      if (-v > least) {
        least = -v;
        bottom = v;
      }
    }
  } x, y, z;
  for (uint32_t i : mesh.indices) {
    const Vec3& v = mesh.vertices[i];
    x.Meet(v.x);
    y.Meet(v.y);
    z.Meet(v.z);
  }
  constexpr btScalar kMargin = 0;
  hi.setValue(x.top + kMargin, y.top + kMargin, z.top + kMargin);
  lo.setValue(x.bottom - kMargin, y.bottom - kMargin, z.bottom - kMargin);
}

std::unique_ptr<btOptimizedBvh> BuildMeshTree(const PhysicsMesh& mesh, const btVector3& lo, const btVector3& hi) {
  if (mesh.triangleCount() == 0) return nullptr;
  auto tree = std::make_unique<MeshTree>();
  tree->Build(mesh, lo, hi);
  return tree;
}

}  // namespace vt::detail
