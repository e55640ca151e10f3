// The static objects' index for rays (see static_ray_index.h).
#include "platform/physics/static_ray_index.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/cell_walk.h"

namespace vt::detail {

namespace {

// Wider than this along x or z counts as spanning much of a level.
constexpr float kLarge = 200;
// Cells at least this wide, and no more than kMaxCells of them.
constexpr float kMinCell = 8;
constexpr float kMaxCells = 1 << 14;

}  // namespace

RaySegment::RaySegment(const btVector3& a, const btVector3& b) : from(a), to(b), lo(a), hi(a) {
  lo.setMin(b);
  hi.setMax(b);
  const btVector3 dir = (b - a).normalized();
  inv = btVector3(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                  dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
  for (int i = 0; i < 3; ++i) signs[i] = inv[i] < 0;
  length = dir.dot(b - a);
}

bool RaySegment::Crosses(const btVector3& boundsLo, const btVector3& boundsHi) const {
  if (boundsLo.x() > hi.x() || boundsHi.x() < lo.x() || boundsLo.z() > hi.z() || boundsHi.z() < lo.z() ||
      boundsLo.y() > hi.y() || boundsHi.y() < lo.y())
    return false;
  const btVector3 bounds[2] = {boundsLo, boundsHi};
  btScalar enter;
  return btRayAabb2(from, inv, signs, bounds, enter, 0, length);
}

void StaticRayIndex::Add(btCollisionObject* co, bool trigger) {
  kinds_[trigger ? 1 : 0].objects.push_back(co);
  stale_ = true;
}

void StaticRayIndex::Remove(btCollisionObject* co) {
  for (Kind& k : kinds_) std::erase(k.objects, co);
  stale_ = true;
}

void StaticRayIndex::Kind::Rebuild() {
  large.clear();
  entries.clear();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (btCollisionObject* co : objects) {
    const btBroadphaseProxy* p = co->getBroadphaseHandle();
    if (!p) continue;
    const Entry e{p->m_aabbMin, p->m_aabbMax, co};
    const btVector3 size = e.hi - e.lo;
    if (size.x() > kLarge || size.z() > kLarge) {
      large.push_back(e);
      continue;
    }
    entries.push_back(e);
    lo.setMin(e.lo);
    hi.setMax(e.hi);
  }
  // Height fields last: roads and scenery sit on them, and a hit found on
  // those first shortens the rest of the ray's walk.
  std::stable_partition(large.begin(), large.end(), [](const Entry& e) {
    return e.co->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE;
  });
  seen.assign(entries.size(), 0);
  nx = nz = 0;
  start.assign(1, 0);
  items.clear();
  if (entries.empty()) return;
  const float w = std::max(hi.x() - lo.x(), 1.f), l = std::max(hi.z() - lo.z(), 1.f);
  const float cell = std::max(kMinCell, std::sqrt(w * l / kMaxCells));
  minX = lo.x();
  minZ = lo.z();
  inv = 1 / cell;
  nx = std::max(1, static_cast<int>(std::ceil(w * inv)));
  nz = std::max(1, static_cast<int>(std::ceil(l * inv)));
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(nz);
  start.assign(cells + 1, 0);
  auto each = [this](const Entry& e, auto&& f) {
    auto at = [this](float v, float origin, int n) {
      return std::clamp(static_cast<int>(std::floor((v - origin) * inv)), 0, n - 1);
    };
    for (int z = at(e.lo.z(), minZ, nz); z <= at(e.hi.z(), minZ, nz); ++z)
      for (int x = at(e.lo.x(), minX, nx); x <= at(e.hi.x(), minX, nx); ++x)
        f(static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x));
  };
  for (const Entry& e : entries) each(e, [this](size_t c) { ++start[c + 1]; });
  for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
  items.resize(start[cells]);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (uint32_t i = 0; i < entries.size(); ++i) each(entries[i], [&](size_t c) { items[fill[c]++] = i; });
}

void StaticRayIndex::Walk(Kind& k, const RaySegment& ray) {
  for (const Entry& e : k.large)
    if (ray.Crosses(e.lo, e.hi)) crossed_.push_back(e.co);
  if (k.entries.empty()) return;
  const btVector3 a((ray.from.x() - k.minX) * k.inv, ray.from.y(), (ray.from.z() - k.minZ) * k.inv);
  const btVector3 b((ray.to.x() - k.minX) * k.inv, ray.to.y(), (ray.to.z() - k.minZ) * k.inv);
  WalkCells(k.nx, k.nz, a, b, [&](int x, int z, float, float) {
    const size_t c = static_cast<size_t>(z) * static_cast<size_t>(k.nx) + static_cast<size_t>(x);
    for (uint32_t j = k.start[c]; j < k.start[c + 1]; ++j) {
      const uint32_t i = k.items[j];
      if (k.seen[i] == stamp_) continue;
      k.seen[i] = stamp_;
      if (ray.Crosses(k.entries[i].lo, k.entries[i].hi)) crossed_.push_back(k.entries[i].co);
    }
    return true;
  });
}

const std::vector<btCollisionObject*>& StaticRayIndex::Crossed(const RaySegment& ray, bool triggers) {
  if (stale_) {
    for (Kind& k : kinds_) k.Rebuild();
    stale_ = false;
  }
  if (++stamp_ == 0) {  // wrapped: forget the marks
    for (Kind& k : kinds_) std::fill(k.seen.begin(), k.seen.end(), 0u);
    stamp_ = 1;
  }
  crossed_.clear();
  Walk(kinds_[0], ray);
  if (triggers) Walk(kinds_[1], ray);
  return crossed_;
}

}  // namespace vt::detail
