#pragma once
// Private to the physics library: the static objects that rays may meet, in
// one grid along x and z over all of them, so that a ray makes one walk: each
// triangle of the static meshes, the height fields' ground, and the other
// objects by their bounds, solids apart from triggers, with each cell's
// height ranges, which let a level ray (a look-ahead's) pass over most cells
// without looking at what they hold. Objects spanning much of a level that
// are neither meshes nor height fields (the fail zone under it) sit in a
// short list of their own. Rays walk this instead of Bullet's broadphase,
// whose resting tree holds every static trigger (on a track most of its
// resting objects). Static objects are placed once and seldom move, so the
// index is rebuilt whole, on the first ray after a change.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/ray_grid.h"

namespace vt::detail {

// A ray's segment, and the test of it against bounds that Bullet's tree walks make.
struct RaySegment {
  RaySegment(const btVector3& a, const btVector3& b) : from(a), to(b), lo(a), hi(a) {
    lo.setMin(b);
    hi.setMax(b);
  }
  bool Crosses(const btVector3& boundsLo, const btVector3& boundsHi) const {
    if (boundsLo.x() > hi.x() || boundsHi.x() < lo.x() || boundsLo.z() > hi.z() || boundsHi.z() < lo.z() ||
        boundsLo.y() > hi.y() || boundsHi.y() < lo.y())
      return false;
    // Starting inside, Bullet's slab test always passes.
    if (from.x() > boundsLo.x() && from.x() < boundsHi.x() && from.y() > boundsLo.y() && from.y() < boundsHi.y() &&
        from.z() > boundsLo.z() && from.z() < boundsHi.z())
      return true;
    if (!slabReady_) PrepareSlabs();
    const btVector3 bounds[2] = {boundsLo, boundsHi};
    btScalar enter;
    return btRayAabb2(from, inv_, signs_, bounds, enter, 0, length_);
  }
  btVector3 from, to, lo, hi;

 private:
  void PrepareSlabs() const;  // the slab test's inverse direction, as Bullet's walk works it out
  mutable bool slabReady_ = false;
  mutable btVector3 inv_;
  mutable unsigned signs_[3];
  mutable btScalar length_;
};

class StaticRayIndex {
 public:
  // `mesh` or `terrain`: what rays test instead of the object's own shape (null if nothing).
  void Add(btCollisionObject* co, bool trigger, MeshRays* mesh, TerrainRays* terrain);
  void Remove(btCollisionObject* co);
  void Changed() { gridStale_ = true; }  // an object's bounds moved

  // An object a ray may meet; a mesh with the leaves it may reach (ascending, numbered from `base`).
  struct Candidate {
    btCollisionObject* co;
    MeshRays* mesh;
    TerrainRays* terrain;
    bool unturned;  // placed without a turn
    const uint32_t* leaves;
    uint32_t count, base;
  };
  // What any solid-only ray within a box may meet, kept from one ray to the
  // next by a caller whose rays move little between them (a wheel's): the
  // entries the box meets, less the triangles proved missed by every ray in
  // it, by object in the order rays take them. Gathered again once a ray
  // leaves the box or the index changes.
  class Neighbourhood {
    friend class StaticRayIndex;
    struct Group {
      uint32_t record, first, count;  // an object, and its leaves in ids_
    };
    btVector3 lo_, hi_;
    uint32_t generation_ = 0;  // the index's when gathered (0: never)
    bool ordered_ = false;     // false: the order of ties needs a walk of its own, ray by ray
    btVector3 middle_;         // the middle of the ray it was gathered for
    uint32_t served_ = 0;      // the rays asked of it since (0: none yet)
    std::vector<Group> groups_;
    std::vector<uint32_t> ids_;
    std::vector<Candidate> candidates_;  // the groups' objects, as handed out
    bool within_ = false;                // the box lies strictly within each one's bounds
  };

  // The objects (solids, then triggers if asked) whose bounds the segment
  // crosses and that it may meet nearer than `reach` (a fraction of it), each
  // once, in the fixed order that settles ties between equally near hits:
  // those spanning much of a level first (height fields last among them),
  // then the rest as a walk along the ray through cells at least 8 m wide
  // meets them (those met in one cell as added). With a neighbourhood
  // (solids only), a mesh may come with leaves that the segment misses, and
  // without some that it is proved to miss: the same hits either way. Valid
  // until the next call.
  const std::vector<Candidate>& Candidates(const RaySegment& ray, btScalar reach, bool triggers,
                                           Neighbourhood* near = nullptr);

 private:
  enum class Found : uint8_t { None, ByLeaves, ByGround, ByBounds, Always };
  // An object added, in the order added. Removing one only marks it gone
  // (its entries in the walk's grid are then passed over) until the grid is
  // next built.
  struct Record {
    btCollisionObject* co;
    MeshRays* mesh;
    TerrainRays* terrain;
    bool trigger;
    bool gone;
    // Set when the walk's grid is built (as it is after any move).
    Found found;
    bool unturned;
    uint32_t firstLeaf;  // the number of its mesh's first leaf
    btVector3 lo, hi;    // the broadphase's bounds
    bool small;          // not spanning much of a level
    // Set when the order is worked out.
    uint32_t rank;       // the order rays take objects in (kUnranked: never)
    int x0, x1, z0, z1;  // a small one's cells in its kind's order grid
  };
  // The cells, at least kMinCell wide, in which the small objects of a kind
  // are met in order.
  struct OrderGrid {
    float minX = 0, minZ = 0, inv = 1;
    int nx = 0, nz = 0;
  };
  struct Cell {
    float lo[2], hi[2];        // the height ranges of the solids and of the triggers
    float groundLo, groundHi;  // the height fields' ground, padded
    uint32_t begin, solidEnd, end;
  };
  // A leaf or an object filed in a cell, with its bounds (x and z in cells).
  struct Entry {
    float x0, y0, z0, x1, y1, z1;
    uint32_t id;  // a leaf's number, or leafCount_ plus a record's
  };
  struct Group {
    uint32_t record, first, count;  // an object, and its leaves in found_
  };
  void BuildGrid();
  void FileGround(const Record& r);
  // The stamp that marks the entries met by the current query.
  void NextStamp() {
    if (++stamp_ == 0) {  // wrapped: forget the marks
      std::fill(seen_.begin(), seen_.end(), 0u);
      stamp_ = 1;
    }
  }
  void Gather(const RaySegment& ray, Neighbourhood& near);
  const std::vector<Candidate>& FromNeighbourhood(const RaySegment& ray, const Neighbourhood& near);
  void Order();
  void OrderSmall(size_t g0, size_t g1, int kind, const RaySegment& ray);

  std::vector<Record> records_;
  bool gridStale_ = false, orderStale_ = false;
  uint32_t generation_ = 1;          // counts the orderings (each build of the grid is followed by one)
  std::vector<uint32_t> leafOwner_;  // each leaf's record
  uint32_t leafCount_ = 0;
  std::vector<uint32_t> always_, ground_;  // records met by every ray / by rays near the ground
  OrderGrid order_[2];
  std::vector<Cell> cells_;
  std::vector<Entry> entries_;
  float minX_ = 0, minZ_ = 0, inv_ = 1;
  int nx_ = 0, nz_ = 0;
  // Per ray.
  std::vector<uint32_t> seen_;  // the ray that last met each entry
  uint32_t stamp_ = 0;
  std::vector<uint32_t> found_;
  std::vector<Group> groups_;
  std::vector<std::pair<uint32_t, Group>> keyed_;
  std::vector<Candidate> candidates_;
};

}  // namespace vt::detail
