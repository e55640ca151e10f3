#pragma once
// Private to the physics library: the triangles of a height field within a
// box's bounds, made as Bullet's own walk makes them but without a call per
// corner, for the box-against-ground contacts (narrowphase.h).
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <memory>

namespace vt::detail {

// btHeightfieldTerrainShape::processAllTriangles for a field of floats with
// y up and every square split along its (x+1, z)-(x, z+1) diagonal (the
// world's): the same squares, corners worked out with the same arithmetic,
// the same tests of each triangle's height range and the same triangle
// numbers, in the same order. The shape must not change after.
class TerrainTriangles {
 public:
  // For such a height field, else null.
  static std::unique_ptr<TerrainTriangles> For(const btCollisionShape& shape);
  explicit TerrainTriangles(const btHeightfieldTerrainShape& shape);

  // What the shape's processAllTriangles(&callback, lo, hi) does.
  void Process(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi) const;

 private:
  // The corner (x, z) in the shape's space, as getVertex works it out.
  btVector3 Corner(int x, int z) const {
    return btVector3((west_ + static_cast<btScalar>(x)) * scale_.x(),
                     (heights_[z * columns_ + x] - origin_.y()) * scale_.y(),
                     (north_ + static_cast<btScalar>(z)) * scale_.z());
  }

  const float* heights_;
  int columns_, rows_;
  btVector3 scale_, inverseScale_, origin_, boxLo_, boxHi_;
  btScalar west_, north_;  // the field's first corner, in grid units
};

}  // namespace vt::detail
