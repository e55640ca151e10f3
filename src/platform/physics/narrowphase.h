#pragma once
// Private to the physics library: contact algorithms that the world's
// dispatcher uses in place of Bullet's own for some pairs of shapes. Each one
// finds the same contacts as Bullet's, with less work.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btCollisionDispatcher;
class btHeightfieldTerrainShape;

namespace vt::detail {

// Boxes (a vehicle's body) against triangle meshes and height fields (the
// road, the terrain, the scenery). Bullet walks every triangle within the
// box's axis-aligned bounds and runs a GJK distance query on each, though a
// tilted box's bounds reach far below it, over triangles it never comes near.
// Here each such triangle is first projected onto the box's own axes and the
// triangle's normal: one farther off along any of them than the manifold's
// contact-breaking threshold would only give points the manifold drops, so
// it is skipped. The triangles that are left go through Bullet's own
// per-triangle step in the same order, so the manifold is the same point for
// point.
//
// A ground shape may carry a GroundBound (as the shape's user pointer): then
// a box whose bounds lie above all of the ground beneath them is not walked
// against its triangles at all.
class Narrowphase {
 public:
  // The largest algorithm here, for the configuration's algorithm pool.
  static int AlgorithmSize();
  // Registers the algorithms with the dispatcher, which must not outlive this.
  explicit Narrowphase(btCollisionDispatcher& dispatcher);
  ~Narrowphase();
  Narrowphase(const Narrowphase&) = delete;
  Narrowphase& operator=(const Narrowphase&) = delete;

 private:
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxConcave_, concaveBox_;
};

// The highest point of a ground shape's triangles over a grid of columns, in
// the shape's own space with y up: Bullet tests each triangle against the
// box's bounds before anything else, so a box whose bounds lie above every
// column they reach over can touch none of them.
class GroundBound {
 public:
  // From the triangles the shape itself gives (a height field's size in
  // points along x and z, as it was made with).
  static std::unique_ptr<GroundBound> Of(const btBvhTriangleMeshShape& mesh);
  static std::unique_ptr<GroundBound> Of(const btHeightfieldTerrainShape& field, int columns, int rows);
  // Whether all the ground within the box's x and z range lies below its bottom.
  bool Below(const btVector3& boxMin, const btVector3& boxMax) const;

 private:
  // Columns `cell` wide over the x-z rectangle [lo, hi].
  GroundBound(const btVector3& lo, const btVector3& hi, btScalar cell);
  int Index(btScalar v, btScalar lo, int n) const;
  int Column(btScalar x) const { return Index(x, lo_.x(), columns_); }
  int Row(btScalar z) const { return Index(z, lo_.z(), rows_); }
  // Raises the columns [x0, x1] x [z0, z1] to at least `top`.
  void Raise(int x0, int x1, int z0, int z1, btScalar top);
  // Lifts every raised column a little, for rounding.
  void AddSlack();

  btVector3 lo_;
  btScalar inverseCell_;
  int columns_, rows_;
  std::vector<btScalar> top_;  // by row then column; the lowest float where nothing is
};

}  // namespace vt::detail
