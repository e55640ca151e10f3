#pragma once
// Private to the physics library: the triangles of a static triangle mesh
// that lie within a box's bounds, found through a grid instead of Bullet's
// tree walk, for the box-against-ground contacts (narrowphase.h).
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vt::detail {

// Bullet's btBvhTriangleMeshShape::processAllTriangles walks its quantized
// tree and hands the callback each leaf whose quantized box overlaps the
// query's, in tree order. Here the leaves (in tree order, with their
// triangles as the shape reads them) are filed by their quantized boxes in
// a grid along x and z; a query gets Bullet's own quantized test on the
// leaves of the cells it covers, and those that pass are handed over in
// ascending leaf order: the same triangles, numbers and order as the walk's.
// A box asks again each step, a little moved: the leaves near its bounds are
// kept with it (`Nearby`), and while its bounds stay within theirs only those
// are tested. The shape must not change after. Not for use from two threads
// at once.
class MeshTriangles {
 public:
  // The leaves that reach into a box (quantized), in leaf order.
  struct Nearby {
    unsigned short lo[3] = {1, 1, 1}, hi[3] = {0, 0, 0};  // empty: none kept yet
    std::vector<uint32_t> leaves;
  };

  // A leaf of the tree: its quantized box and its triangle, as the walk reads it.
  struct Leaf {
    btVector3 v[3];
    unsigned short qmin[3], qmax[3];
    int part, triangle;
  };

  // For a triangle mesh shape with Bullet's quantized tree and vertices of
  // floats, else null.
  static std::unique_ptr<MeshTriangles> For(const btCollisionShape& shape);
  MeshTriangles(const btQuantizedBvh& bvh, std::vector<Leaf> leaves);

  // What the shape's processAllTriangles(&callback, lo, hi) does, with the
  // leaves near the last such query of the same asker in `near`.
  void Process(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi, Nearby& near) const;

 private:
  // Every leaf whose box overlaps qlo-qhi, into `out` in leaf order.
  void Gather(const unsigned short* qlo, const unsigned short* qhi, std::vector<uint32_t>& out) const;
  void Report(btTriangleCallback& callback, uint32_t leaf) const;

  const btQuantizedBvh& bvh_;
  std::vector<Leaf> leaves_;  // in tree order
  int shift_ = 0;             // a cell is 2^shift_ quantized units wide
  int columns_ = 0, rows_ = 0;
  std::vector<uint32_t> cellStart_;      // by row then column, one past the end last
  std::vector<uint32_t> cellLeaves_;     // each cell's leaves, ascending
  mutable std::vector<uint64_t> marks_;  // a bit a leaf, clear between queries
};

}  // namespace vt::detail
