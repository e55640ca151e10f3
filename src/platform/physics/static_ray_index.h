#pragma once
// Private to the physics library: the static objects that rays may meet,
// filed along x and z, solids apart from triggers, and those spanning much
// of a level (a track's road and terrain, the fail zone under it) in short
// lists of their own. Rays walk this instead of Bullet's broadphase, whose
// resting tree holds every static trigger (on a track most of its resting
// objects), which the rays that skip triggers would walk through. Static
// objects are placed once and seldom move, so the index is rebuilt whole,
// on the first ray after a change.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>
#include <vector>

namespace vt::detail {

// A ray's segment, and the test of it against bounds that Bullet's tree walks make.
struct RaySegment {
  RaySegment(const btVector3& from, const btVector3& to);
  bool Crosses(const btVector3& boundsLo, const btVector3& boundsHi) const;
  btVector3 from, to, lo, hi, inv;
  unsigned signs[3];
  btScalar length;
};

class StaticRayIndex {
 public:
  void Add(btCollisionObject* co, bool trigger);
  void Remove(btCollisionObject* co);
  void Changed() { stale_ = true; }  // an object's bounds moved

  // The objects (solids, then triggers if asked) whose bounds the segment
  // from-to crosses, each once: valid until the next call.
  const std::vector<btCollisionObject*>& Crossed(const RaySegment& ray, bool triggers);

 private:
  struct Entry {
    btVector3 lo, hi;
    btCollisionObject* co;
  };
  struct Kind {
    std::vector<btCollisionObject*> objects;  // in the order added
    std::vector<Entry> large;                 // spanning much of a level
    std::vector<Entry> entries;               // the rest, filed by cell
    std::vector<uint32_t> start, items;       // each cell's entries: items[start[c]..start[c + 1])
    std::vector<uint32_t> seen;               // the ray that last tested each entry
    float minX = 0, minZ = 0, inv = 1;
    int nx = 0, nz = 0;
    void Rebuild();
  };
  void Walk(Kind& k, const RaySegment& ray);

  Kind kinds_[2];  // solids, triggers
  bool stale_ = false;
  uint32_t stamp_ = 0;
  std::vector<btCollisionObject*> crossed_;
};

}  // namespace vt::detail
