#pragma once
// Private to the physics library: what rays test instead of a static
// triangle mesh or height field shape, answering exactly as Bullet's own
// btCollisionWorld::rayTestSingle does (the same hits, fractions, normals and
// triangle numbers, reported to the callback in the same order). Which parts
// of a shape a ray may reach is found by the static objects' index
// (static_ray_index.h), in one walk over all of them. Included by the
// library's own .cpp files only.
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>
#include <memory>
#include <vector>

class btHeightfieldTerrainShape;

namespace vt {
struct Heightfield;
}

namespace vt::detail {

// Where Bullet's triangle test may put a segment's point on a triangle's
// plane: the segment's box, padded for the rounding of that point.
struct PointBounds {
  PointBounds() = default;  // left unset: to be assigned before use
  PointBounds(const btVector3& a, const btVector3& b);
  double mid[3], extent[3];  // the box's middle, and half its size along each axis
  double half;               // half its diagonal, or more
  bool usable;               // finite, and far from a float's limits (else Misses is not to be asked)
};

// A triangle's edges as Bullet's btTriangleRaycastCallback::processTriangle
// checks them, for proving beforehand that the check fails (see ray_grid.cpp).
class TriangleSides {
 public:
  TriangleSides() = default;  // left unset: to be assigned before use
  explicit TriangleSides(const btVector3 (&v)[3]);
  // True only if Bullet's test of the triangle `v` (as given here) reports no
  // hit for any segment whose point bounds are `p` (usable ones).
  bool Misses(const PointBounds& p) const {
    const double d[3] = {p.mid[0] - mid_[0], p.mid[1] - mid_[1], p.mid[2] - mid_[2]};
    const double r = radius_ + p.half;  // R^2 <= 2 (radius + half)^2 + 2 |d|^2
    const double bound = spread_ * 2 * (r * r + d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (const Side& s : sides_) {
      // The largest of g . (x - the edge's first vertex) over the box (x = its middle + t, |t| <= extent).
      const double most = s.g[0] * d[0] + s.g[1] * d[1] + s.g[2] * d[2] + s.size[0] * p.extent[0] +
                          s.size[1] * p.extent[1] + s.size[2] * p.extent[2] - s.at;
      if (most < -(bound + s.margin)) return true;
    }
    return false;
  }

 private:
  struct Side {            // an edge, from its first vertex to the next
    double g[3], size[3];  // the normal crossed with the edge, and its parts' sizes
    double at;             // g . (the first vertex - mid)
    double margin;         // the bound of Bullet's edge tolerance, and far more than the doubles' rounding
  };
  Side sides_[3];
  double mid_[3], radius_;  // a sphere holding the triangle
  double spread_;           // a bound of Bullet's rounding per squared reach
};

// A triangle mesh's leaves in Bullet's tree order. Bullet walks the tree and,
// for each leaf whose box the ray crosses, tests the triangle with
// btTriangleRaycastCallback, keeping a hit only when it is nearer than the
// nearest so far. Here each leaf the index hands over, in tree order, gets
// Bullet's own test of its box, then the same triangle test, unless its sides
// prove beforehand that the triangle test reports nothing.
class MeshRays {
 public:
  struct Leaf {
    btVector3 v[3];
    btVector3 box[2];  // the quantized box, as Bullet unquantizes it
    int part, triangle;
    unsigned short qmin[3], qmax[3];
  };

  // For a triangle mesh with Bullet's quantized tree (as built, not scaled), else null.
  static std::unique_ptr<MeshRays> For(const btCollisionShape& shape);
  MeshRays(const btQuantizedBvh& bvh, std::vector<Leaf> leaves);

  // In the mesh's own space, in tree order.
  const std::vector<Leaf>& leaves() const { return leaves_; }

  // The ray from-to against the mesh of `co` (`unturned`: whether its
  // placement turns nothing), given (in ascending order, numbered from `base`)
  // every leaf whose box the ray may cross.
  void RayTest(const btVector3& from, const btVector3& to, const btCollisionObject& co, bool unturned,
               btCollisionWorld::RayResultCallback& cb, const uint32_t* leaves, size_t count, uint32_t base);
  // True only if Bullet's test of leaf `i`'s triangle reports no hit for any
  // segment (in the mesh's space) whose point bounds are `p` (usable ones).
  bool Misses(uint32_t i, const PointBounds& p) { return Sides(i).Misses(p); }

 private:
  const btQuantizedBvh& bvh_;
  std::vector<Leaf> leaves_;
  // Each leaf's sides, worked out when a short ray first meets the leaf
  // (most leaves never meet one, and a mesh can hold many thousands).
  const TriangleSides& Sides(uint32_t i) {
    if (!sidesReady_[i]) {
      sides_[i] = TriangleSides(leaves_[i].v);
      sidesReady_[i] = 1;
    }
    return sides_[i];
  }
  std::unique_ptr<TriangleSides[]> sides_;
  std::vector<uint8_t> sidesReady_;
};

// A height field: a ray that stays within one grid square (a wheel's,
// mostly) gets that square's two triangles, made and tested as Bullet's walk
// makes and tests them; a longer one is handed to Bullet only when some square
// it crosses holds heights near the ray's own there (the rest cannot hit).
class TerrainRays {
 public:
  // For a height field shape built from `field`, else null.
  static std::unique_ptr<TerrainRays> For(const btCollisionShape& shape, std::shared_ptr<const Heightfield> field);
  TerrainRays(std::shared_ptr<const Heightfield> field, const btHeightfieldTerrainShape& shape);

  void RayTest(const btVector3& from, const btVector3& to, const btCollisionObject& co, bool unturned,
               btCollisionWorld::RayResultCallback& cb) const;

  const Heightfield& field() const { return *field_; }
  // Where the field's sample (column, height, row) lies in the world, when
  // placed by `x`: about (column, height, row) * scale + offset. False when
  // `x` turns the shape.
  bool Placement(const btTransform& x, btVector3& scale, btVector3& offset) const;

 private:
  std::shared_ptr<const Heightfield> field_;
  const btHeightfieldTerrainShape& shape_;
  btVector3 scale_, origin_;  // the shape's scaling, and the middle of its box in grid units
  bool plain_;
  float spanPad_;
};

// Whether `x` leaves directions as they are (read from the matrix's entries).
inline bool Unturned(const btTransform& x) {
  const btMatrix3x3& m = x.getBasis();
  return m[0][0] == 1 && m[1][1] == 1 && m[2][2] == 1 && m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 &&
         m[2][0] == 0 && m[2][1] == 0;
}

}  // namespace vt::detail
