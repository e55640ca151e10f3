// A static mesh's triangles within a box's bounds (see mesh_triangles.h).
#include "platform/physics/mesh_triangles.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace vt::detail {

namespace {

constexpr int kAxes[2] = {0, 2};  // along x and z
constexpr int kMaxCellsPerAxis = 1024;
// How far around a box the leaves kept with it reach, in metres: a vehicle
// moves a few tenths of a metre a step.
constexpr btScalar kNearby = 0.75f;

// Bullet's overlap test of two quantized boxes, as its tree walk makes it.
inline bool Overlap(const unsigned short* lo, const unsigned short* hi, const MeshTriangles::Leaf& leaf) {
  return testQuantizedAabbAgainstQuantizedAabb(lo, hi, leaf.qmin, leaf.qmax) != 0;
}

// A part of the mesh as btBvhTriangleMeshShape's walk reads it.
struct Part {
  const unsigned char *vertices = nullptr, *indices = nullptr;
  int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
};

// The triangle's corners as the walk makes them (the vertex times the
// mesh's scaling), false for data the walk would read otherwise.
bool Corners(const Part& p, const btVector3& scale, int triangle, btVector3 (&v)[3]) {
  if (p.vertexType != PHY_FLOAT || triangle < 0 || triangle >= p.faces) return false;
  const unsigned char* base = p.indices + static_cast<size_t>(triangle) * static_cast<size_t>(p.indexStride);
  for (int j = 0; j < 3; ++j) {
    const int index = p.indexType == PHY_INTEGER ? reinterpret_cast<const int*>(base)[j]
                      : p.indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(base)[j]
                      : p.indexType == PHY_UCHAR ? base[j]
                                                 : -1;
    if (index < 0 || index >= p.vertexCount) return false;
    const float* f =
        reinterpret_cast<const float*>(p.vertices + static_cast<size_t>(index) * static_cast<size_t>(p.stride));
    v[j] = btVector3(f[0] * scale.getX(), f[1] * scale.getY(), f[2] * scale.getZ());
  }
  return true;
}

}  // namespace

std::unique_ptr<MeshTriangles> MeshTriangles::For(const btCollisionShape& shape) {
  if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
  auto& mesh = const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(shape));
  btOptimizedBvh* bvh = mesh.getOptimizedBvh();
  btStridingMeshInterface* data = mesh.getMeshInterface();
  if (!bvh || !bvh->isQuantized() || !data) return nullptr;
  const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
  if (nodes.size() == 0) return nullptr;
  // The walk covers the root's subtree: all the nodes built.
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count <= 0 || count > nodes.size()) return nullptr;
  std::vector<Part> parts(static_cast<size_t>(data->getNumSubParts()));
  for (int i = 0; i < data->getNumSubParts(); ++i) {
    Part& p = parts[static_cast<size_t>(i)];
    data->getLockedReadOnlyVertexIndexBase(&p.vertices, p.vertexCount, p.vertexType, p.stride, &p.indices,
                                           p.indexStride, p.faces, p.indexType, i);
  }
  std::vector<Leaf> leaves;
  leaves.reserve(static_cast<size_t>(count / 2 + 1));
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    if (!n.isLeafNode()) continue;
    Leaf& leaf = leaves.emplace_back();
    leaf.part = n.getPartId();
    leaf.triangle = n.getTriangleIndex();
    std::copy(n.m_quantizedAabbMin, n.m_quantizedAabbMin + 3, leaf.qmin);
    std::copy(n.m_quantizedAabbMax, n.m_quantizedAabbMax + 3, leaf.qmax);
    ok = leaf.part >= 0 && leaf.part < static_cast<int>(parts.size()) &&
         Corners(parts[static_cast<size_t>(leaf.part)], data->getScaling(), leaf.triangle, leaf.v);
  }
  for (int i = 0; i < data->getNumSubParts(); ++i) data->unLockReadOnlyVertexBase(i);
  if (!ok || leaves.empty()) return nullptr;
  return std::make_unique<MeshTriangles>(*bvh, std::move(leaves));
}

MeshTriangles::MeshTriangles(const btQuantizedBvh& bvh, std::vector<Leaf> leaves)
    : bvh_(bvh), leaves_(std::move(leaves)) {
  const std::vector<Leaf>& all = leaves_;
  // Cells about twice a leaf's mean width, a power of two of quantized units.
  double width = 0;
  unsigned top[2] = {0, 0};
  for (const Leaf& l : all)
    for (int k = 0; k < 2; ++k) {
      width += l.qmax[kAxes[k]] - l.qmin[kAxes[k]] + 1;
      top[k] = std::max<unsigned>(top[k], l.qmax[kAxes[k]]);
    }
  width /= 2.0 * static_cast<double>(all.size());
  while (shift_ < 16 && ((1u << shift_) < 2 * width || (std::max(top[0], top[1]) >> shift_) >= kMaxCellsPerAxis))
    ++shift_;
  columns_ = static_cast<int>(top[0] >> shift_) + 1;
  rows_ = static_cast<int>(top[1] >> shift_) + 1;

  // Each leaf in every cell its box reaches into, cell by cell in leaf order.
  cellStart_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_) + 1, 0);
  auto eachCell = [this](const Leaf& l, auto&& f) {
    for (int z = l.qmin[2] >> shift_; z <= l.qmax[2] >> shift_; ++z)
      for (int x = l.qmin[0] >> shift_; x <= l.qmax[0] >> shift_; ++x)
        f(static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x));
  };
  for (const Leaf& l : all) eachCell(l, [this](size_t cell) { ++cellStart_[cell + 1]; });
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellLeaves_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < all.size(); ++i)
    eachCell(all[i], [&](size_t cell) { cellLeaves_[fill[cell]++] = static_cast<uint32_t>(i); });
  marks_.assign((all.size() + 63) / 64, 0);
}

void MeshTriangles::Report(btTriangleCallback& callback, uint32_t leaf) const {
  const Leaf& l = leaves_[leaf];
  btVector3 triangle[3] = {l.v[0], l.v[1], l.v[2]};  // the callback may write to it
  callback.processTriangle(triangle, l.part, l.triangle);
}

void MeshTriangles::Gather(const unsigned short* qlo, const unsigned short* qhi, std::vector<uint32_t>& out) const {
  out.clear();
  const int x0 = qlo[0] >> shift_, x1 = std::min(qhi[0] >> shift_, columns_ - 1);
  const int z0 = qlo[2] >> shift_, z1 = std::min(qhi[2] >> shift_, rows_ - 1);
  const std::vector<Leaf>& all = leaves_;
  // The leaves that pass are marked, then listed in order.
  uint32_t first = std::numeric_limits<uint32_t>::max(), last = 0;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
      for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
        const uint32_t leaf = cellLeaves_[k];
        if (!Overlap(qlo, qhi, all[leaf])) continue;
        marks_[leaf >> 6] |= uint64_t{1} << (leaf & 63);
        first = std::min(first, leaf);
        last = std::max(last, leaf);
      }
    }
  if (first > last) return;
  for (uint32_t w = first >> 6; w <= last >> 6; ++w) {
    uint64_t bits = marks_[w];
    marks_[w] = 0;
    for (; bits; bits &= bits - 1) out.push_back(w * 64 + static_cast<uint32_t>(std::countr_zero(bits)));
  }
}

void MeshTriangles::Process(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi,
                            Nearby& near) const {
  // The query's quantized box, as btQuantizedBvh::reportAabbOverlappingNodex makes it.
  unsigned short qlo[3], qhi[3];
  bvh_.quantizeWithClamp(qlo, lo, 0);
  bvh_.quantizeWithClamp(qhi, hi, 1);
  bool within = true;
  for (int k = 0; k < 3; ++k) within &= qlo[k] >= near.lo[k] && qhi[k] <= near.hi[k];
  if (!within) {
    // A leaf that overlaps the query overlaps any box around it: the leaves
    // near a box somewhat larger serve the steps that follow.
    const btVector3 pad(kNearby, kNearby, kNearby);
    bvh_.quantizeWithClamp(near.lo, lo - pad, 0);
    bvh_.quantizeWithClamp(near.hi, hi + pad, 1);
    Gather(near.lo, near.hi, near.leaves);
  }
  const std::vector<Leaf>& all = leaves_;
  for (uint32_t leaf : near.leaves)
    if (Overlap(qlo, qhi, all[leaf])) Report(callback, leaf);
}

}  // namespace vt::detail
