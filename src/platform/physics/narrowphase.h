#pragma once
// Private to the physics library: contact algorithms that the world's
// dispatcher uses in place of Bullet's own for some pairs of shapes. Each one
// finds the same contacts as Bullet's, with less work.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

#include <memory>
#include <vector>

#include "platform/physics/mesh_triangles.h"
#include "platform/physics/terrain_triangles.h"

class btCollisionDispatcher;
class btConcaveShape;
class btTriangleCallback;

namespace vt::detail {

struct PairScratch;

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
// against its triangles at all, a triangle mesh's triangles are found
// through a grid (mesh_triangles.h) instead of Bullet's tree walk, and a
// height field's are made without a call per corner (terrain_triangles.h),
// each in the order of Bullet's own walk.
//
// Compounds of one child (each body: its collider, set off by the centre of
// mass) against other shapes: Bullet's compound step, with each pose and
// bound worked out once instead of two or three times, and none of a box's
// work against ground it is clear of while it has no contacts there. The
// tests, the child algorithms' making and freeing and the manifolds' refreshing
// come in Bullet's order, so the manifolds live and die as with Bullet's.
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
  std::unique_ptr<PairScratch> scratch_;  // before the algorithms that use it
  std::unique_ptr<btCollisionAlgorithmCreateFunc> compoundOther_, otherCompound_;
};

// The highest point of a ground shape's triangles over a grid of columns
// about 4 m wide, in the shape's own space with y up, each found the first
// time a box's bounds reach over it: Bullet tests each triangle against the
// box's bounds before anything else, so a box whose bounds lie above every
// column they reach over can touch none of them. The shape must not change
// after.
class GroundBound {
 public:
  // The columns a box's bounds reached over when it last asked for new
  // ones, the stretch of ground they cover, and the highest ground over
  // them, kept by the asker: a box moves within the same columns for many
  // steps, and any columns that cover its range bound the ground there.
  struct Span {
    const GroundBound* of = nullptr;  // none yet
    btScalar xlo = 0, xhi = 0, zlo = 0, zhi = 0;
    btScalar top = 0;
  };

  explicit GroundBound(const btConcaveShape& ground);
  ~GroundBound();
  // Whether all the ground within the box's x and z range lies below its
  // bottom, with the asker's last span in `last`.
  bool Below(const btVector3& boxMin, const btVector3& boxMax, Span& last) const;
  // What the shape's processAllTriangles(&callback, lo, hi) does: the same
  // triangles in the same order, for a triangle mesh through a grid (made
  // the first time it is asked for) with the leaves near the asker's last
  // query in `near`.
  void Triangles(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi,
                 MeshTriangles::Nearby& near) const;

 private:
  // The grid cell of a coordinate, clamped to the grid (0 for no number).
  // Rounding is the same for the ground's points and a box's bounds and
  // never out of order, so a box over a triangle shares a cell with it.
  int Index(btScalar v, btScalar lo, int n) const;
  int Column(btScalar x) const { return Index(x, lo_.x(), columns_); }
  int Row(btScalar z) const { return Index(z, lo_.z(), rows_); }
  // Where cells i to j along an axis begin and end, as Fill bounds them
  // (unbounded at the grid's edges, whose cells reach past the ground).
  void Stretch(int i, int j, int n, int axis, btScalar& lo, btScalar& hi) const;
  btScalar Fill(int x, int z) const;  // finds a column's highest point

  const btConcaveShape& ground_;
  btVector3 lo_, hi_;  // the shape's bounds
  btScalar cell_, inverseCell_;
  int columns_, rows_;
  mutable std::vector<btScalar> top_;  // by row then column; not a number until asked for
  mutable std::unique_ptr<MeshTriangles> mesh_;
  mutable std::unique_ptr<TerrainTriangles> terrain_;
  mutable bool trianglesTried_ = false;
};

}  // namespace vt::detail
