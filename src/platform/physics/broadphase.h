#pragma once
// Private to the physics library: Bullet's dynamic-tree broadphase, with the
// pairs a moving object makes with the resting ones found through a grid.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace vt::detail {

// What OptimizeTopDown works in, kept from one rebuild to the next.
struct TopDownScratch {
  std::vector<btScalar> sizes;                 // each pair's joint size
  std::vector<std::pair<btScalar, int>> rows;  // each row's smallest, and where
};

// Bullet's btDbvt::optimizeTopDown(128): the tree rebuilt from its leaves,
// split in two along an axis down to 128 leaves, then joined pair by pair,
// the pair of smallest joint bounds first. The same tree, made and freed
// node by node as Bullet makes and frees it, but joining with each pair's
// size worked out once instead of at every join, and the smallest kept.
void OptimizeTopDown(btDbvt& tree, TopDownScratch& scratch);

// Each step Bullet moves every moving object's bounds in its tree and, when
// they have grown past the room it gave them, walks the tree of resting
// objects (the scenery, roads, triggers and sleeping bodies) for the ones
// the new bounds overlap, and adds a pair for each, in the order of that
// walk. Here the resting objects are kept, while their tree stands still,
// in a grid along x and z with their places in that walk's order: an object
// moving meets the resting ones of the cells it covers, tested as the walk
// tests them, and pairs with those that pass in the walk's order. So the
// pairs, and with them the order the world dispatches and solves them in,
// are Bullet's own. While Bullet is still reshaping the resting tree (for
// some steps after an object comes to rest there) its own walk is used.
//
// A moving object meets mostly the same resting ones search after search,
// and adding a pair the pair cache holds already changes nothing (Bullet
// finds it and hands it back). So the pairs each moving object is known to
// have with resting ones are kept, until one of its pairs is taken out of the
// cache or the grid is rebuilt, and only the others are added; the count of
// pairs met, which decides how many pairs Bullet checks for cleaning up, is
// kept as Bullet's. The resting objects near each moving one (within a box
// a little larger than its bounds) are kept too, and are the only ones
// tested while its bounds stay within that box.
class Broadphase : public btDbvtBroadphase {
 public:
  Broadphase();
  void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* d) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
  void calculateOverlappingPairs(btDispatcher* d) override;
  // Rebuilds the resting objects' tree top-down.
  void OptimizeResting();
  // How many pair searches among the resting objects the grid has answered.
  long long gridSearches() const { return gridSearches_; }

 private:
  // The resting objects a moving one is known to be paired with: their
  // places in the walk's order, ascending, for that grid and while none of
  // the mover's pairs has been taken out since.
  struct Known {
    uint64_t grid = 0;
    uint32_t removals = 0;
    std::vector<uint32_t> resting;
    // The resting objects whose bounds overlap `reach`, a box around the
    // mover's bounds, in the walk's order, for grid `nearGrid`.
    uint64_t nearGrid = 0;
    btDbvtVolume reach;
    std::vector<uint32_t> near;
  };

  // Pairs `leaf` (a moving object's) with every resting object its bounds overlap.
  void CollideResting(const btDbvtNode* leaf);
  // The resting objects whose bounds overlap `v`, into `out` in the walk's order.
  void Gather(const btDbvtVolume& v, std::vector<uint32_t>& out);
  bool Current() const;  // whether the grid is that of the resting tree as it stands
  void Rebuild();
  // The cells bounds `v` cover.
  void Span(const btDbvtVolume& v, int& x0, int& x1, int& z0, int& z1) const;

  uint64_t version_ = 1;  // grows with every change to the resting tree
  uint64_t builtAt_ = 0;
  uint64_t rebuilds_ = 0;  // grids built so far
  const btDbvtNode* builtRoot_ = nullptr;
  int builtLeaves_ = 0;
  std::vector<const btDbvtNode*> resting_;  // in the order Bullet's walk meets them
  std::vector<uint32_t> large_;             // those too large for the grid, by that order
  btScalar x0_ = 0, z0_ = 0, inverseCell_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<uint32_t> cellStart_, cellEntries_;  // by row then column, entries by that order
  std::vector<uint32_t> seen_;                     // the query that last met each
  uint32_t query_ = 0;
  std::vector<uint32_t> hits_, scratch_;
  TopDownScratch rebuild_;
  std::vector<Known> known_;  // by moving proxy's unique id
  long long gridSearches_ = 0;
};

}  // namespace vt::detail
