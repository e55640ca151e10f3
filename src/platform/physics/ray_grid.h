#pragma once
// Private to the physics library: grids over the static shapes that most rays
// meet (a track's road, rails and scenery meshes, its terrain), laid out
// along x and z with each cell's height range. A short vertical wheel ray
// looks at a cell or two, a long level ray only at the cells whose height
// range it crosses. Included by the library's own .cpp files only.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <memory>
#include <vector>

namespace vt {
struct Heightfield;
}

namespace vt::detail {

// Answers a ray against one static collision object exactly as
// btCollisionWorld::rayTestSingle does (the same hits, fractions, normals and
// triangle numbers, reported to the callback in the same order), by a cheaper
// walk.
class RayGrid {
 public:
  virtual ~RayGrid() = default;
  // `co` is the object whose shape the grid was built from.
  virtual void RayTest(const btTransform& from, const btTransform& to, const btCollisionObject& co,
                       btCollisionWorld::RayResultCallback& cb) = 0;

  // A grid for a triangle mesh with Bullet's quantized tree (as built, not
  // scaled), else null.
  static std::unique_ptr<RayGrid> ForMesh(const btCollisionShape& shape);
  // A grid for a height field shape built from `field`, else null.
  static std::unique_ptr<RayGrid> ForTerrain(const btCollisionShape& shape, std::shared_ptr<const Heightfield> field);
};

}  // namespace vt::detail
