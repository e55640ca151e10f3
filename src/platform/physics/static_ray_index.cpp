// The static objects' index for rays (see static_ray_index.h).
#include "platform/physics/static_ray_index.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/cell_walk.h"
#include "platform/physics/mesh_collider.h"

namespace vt::detail {

namespace {

// Wider than this along x or z counts as spanning much of a level.
constexpr float kLarge = 200;
// The order grids' cells: at least this wide, and no more than kMaxOrderCells of them.
constexpr float kMinCell = 8;
constexpr float kMaxOrderCells = 1 << 14;
// The walk's grid: cells about as wide as a triangle (a short wheel ray, in
// one cell mostly, meets fewer entries there; a level ray crosses more cells),
// no more than kMaxCells of them.
constexpr double kMaxCells = 1 << 16;
constexpr uint32_t kUnranked = ~uint32_t(0);
// A neighbourhood reaches this far (m) beyond the ray it is gathered for,
// across and along the vertical (a wheel's ray bobs), and further ahead as
// far as the ray would go in kNearSteps more rays at the pace it has kept
// since the last gathering (a wheel's moves up to about 0.5 m a step), up to
// kNearAhead.
constexpr float kNearReach = 0.15f, kNearRise = 0.5f;
constexpr float kNearSteps = 8, kNearAhead = 4;

// The height pad of a walk whose ray spans heights y0 and y1 (see Candidates).
inline float HeightPad(float y0, float y1) { return 1e-3f + 1e-5f * (std::fabs(y0) + std::fabs(y1)); }

// The cells [x0, x1] x [z0, z1] of a grid from (minX, minZ) with cells 1 / inv
// wide that the bounds lo-hi touch.
struct CellSpan {
  int x0, x1, z0, z1;
  CellSpan() = default;
  CellSpan(const btVector3& lo, const btVector3& hi, float minX, float minZ, float inv, int nx, int nz)
      : x0(At(lo.x(), minX, inv, nx)),
        x1(At(hi.x(), minX, inv, nx)),
        z0(At(lo.z(), minZ, inv, nz)),
        z1(At(hi.z(), minZ, inv, nz)) {}
  // floor() clamped to [0, n): below 0 truncating gives the same.
  static int At(float v, float origin, float inv, int n) {
    const float c = (v - origin) * inv;
    return c < 0 ? 0 : c >= float(n - 1) ? n - 1 : static_cast<int>(c);
  }
};

// The world bounds of a box of a static object placed by `x`.
void WorldBox(const btTransform& x, bool unturned, const btVector3& lo, const btVector3& hi, btVector3& outLo,
              btVector3& outHi) {
  if (unturned) {
    outLo = lo + x.getOrigin();
    outHi = hi + x.getOrigin();
    return;
  }
  btTransformAabb(lo, hi, 0, x, outLo, outHi);
}

}  // namespace

void RaySegment::PrepareSlabs() const {
  const btVector3 dir = (to - from).normalized();
  inv_ = btVector3(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                   dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
  for (int i = 0; i < 3; ++i) signs_[i] = inv_[i] < 0;
  length_ = dir.dot(to - from);
  slabReady_ = true;
}

void StaticRayIndex::Add(btCollisionObject* co, bool trigger, MeshRays* mesh, TerrainRays* terrain) {
  Record r{};
  r.co = co;
  r.mesh = mesh;
  r.terrain = terrain;
  r.trigger = trigger;
  r.rank = kUnranked;
  records_.push_back(r);
  gridStale_ = true;
}

void StaticRayIndex::Remove(btCollisionObject* co) {
  for (Record& r : records_)
    if (r.co == co && !r.gone) {
      r.gone = true;
      orderStale_ = true;
    }
}

void StaticRayIndex::BuildGrid() {
  std::erase_if(records_, [](const Record& r) { return r.gone; });
  leafOwner_.clear();
  leafCount_ = 0;
  always_.clear();
  ground_.clear();
  // What the grid files: each mesh leaf and each other small object by its
  // world bounds, and the height fields' ground.
  struct Item {
    btVector3 lo, hi;
    uint32_t id;
    uint8_t kind;
    CellSpan cells;
  };
  std::vector<Item> items;
  std::vector<size_t> whole;  // the items that are whole objects
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  double leafExtent = 0;
  for (uint32_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    const btBroadphaseProxy* p = r.co->getBroadphaseHandle();
    r.found = Found::None;
    if (!p) continue;  // rays never meet it
    r.lo = p->m_aabbMin;
    r.hi = p->m_aabbMax;
    const btVector3 size = r.hi - r.lo;
    r.small = !(size.x() > kLarge || size.z() > kLarge);
    const btTransform& x = r.co->getWorldTransform();
    const uint8_t kind = r.trigger ? 1 : 0;
    const bool unturned = r.unturned = Unturned(x);
    btVector3 scale, offset;
    if (r.mesh) {
      r.found = Found::ByLeaves;
      r.firstLeaf = leafCount_;
      items.reserve(items.size() + r.mesh->leaves().size());
      for (const MeshRays::Leaf& leaf : r.mesh->leaves()) {
        Item it{btVector3(), btVector3(), leafCount_++, kind, {}};
        WorldBox(x, unturned, leaf.box[0], leaf.box[1], it.lo, it.hi);
        leafExtent += std::max(it.hi.x() - it.lo.x(), it.hi.z() - it.lo.z());
        items.push_back(it);
        leafOwner_.push_back(i);
      }
    } else if (r.terrain && r.terrain->Placement(x, scale, offset)) {
      r.found = Found::ByGround;
      ground_.push_back(i);
      lo.setMin(r.lo);
      hi.setMax(r.hi);
    } else if (!r.small) {
      r.found = Found::Always;
      always_.push_back(i);
    } else {
      r.found = Found::ByBounds;
      whole.push_back(items.size());
      items.push_back({r.lo, r.hi, i, kind, {}});  // numbered once the leaves are counted
    }
  }
  for (size_t i : whole) items[i].id += leafCount_;
  for (const Item& it : items) {
    lo.setMin(it.lo);
    hi.setMax(it.hi);
  }
  cells_.clear();
  entries_.clear();
  nx_ = nz_ = 0;
  seen_.assign(leafCount_ + records_.size(), 0);
  stamp_ = 0;
  if (lo.x() > hi.x()) return;
  const double w = std::max(hi.x() - lo.x(), 1.f), l = std::max(hi.z() - lo.z(), 1.f);
  double cell = std::max(leafCount_ ? leafExtent / double(leafCount_) : 8.0, 1.0);
  cell = std::max(cell, std::sqrt(w * l / kMaxCells));
  minX_ = lo.x();
  minZ_ = lo.z();
  inv_ = static_cast<float>(1 / cell);
  nx_ = std::max(1, static_cast<int>(std::ceil(w / cell)));
  nz_ = std::max(1, static_cast<int>(std::ceil(l / cell)));
  const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
  const float big = BT_LARGE_FLOAT;
  cells_.assign(n, Cell{{big, big}, {-big, -big}, big, -big, 0, 0, 0});
  auto each = [this](const CellSpan& s, auto&& f) {
    for (int z = s.z0; z <= s.z1; ++z) {
      Cell* row = cells_.data() + static_cast<size_t>(z) * static_cast<size_t>(nx_);
      for (int x = s.x0; x <= s.x1; ++x) f(row[x]);
    }
  };
  // Counted (begin holds the solids, end the triggers), then placed.
  for (Item& it : items) {
    it.cells = CellSpan(it.lo, it.hi, minX_, minZ_, inv_, nx_, nz_);
    each(it.cells, [&](Cell& c) {
      ++(it.kind ? c.end : c.begin);
      c.lo[it.kind] = std::min(c.lo[it.kind], it.lo.y());
      c.hi[it.kind] = std::max(c.hi[it.kind], it.hi.y());
    });
  }
  for (uint32_t i : ground_) FileGround(records_[i]);
  for (Cell& c : cells_) {
    // Far more than Bullet's edge tolerance and rounding on the ground.
    const float pad = 0.05f + 1e-3f * (c.groundHi - c.groundLo);
    if (c.groundLo > c.groundHi) continue;
    c.groundLo -= pad;
    c.groundHi += pad;
  }
  uint32_t at = 0;
  for (Cell& c : cells_) {
    const uint32_t solids = c.begin, triggers = c.end;
    c.begin = at;
    c.solidEnd = at + solids;
    c.end = c.solidEnd + triggers;
    at = c.end;
  }
  entries_.resize(at);
  for (const Item& it : items) {
    const Entry e{
        (it.lo.x() - minX_) * inv_, it.lo.y(), (it.lo.z() - minZ_) * inv_, (it.hi.x() - minX_) * inv_, it.hi.y(),
        (it.hi.z() - minZ_) * inv_, it.id};
    // begin and solidEnd count up as the cells fill (each then ends where the next began): put back below.
    // Items come in the order added, each mesh's leaves together in their
    // order, so each cell lists them so too.
    each(it.cells, [&](Cell& c) { entries_[it.kind ? c.solidEnd++ : c.begin++] = e; });
  }
  at = 0;
  for (Cell& c : cells_) {
    c.solidEnd = c.begin;
    c.begin = at;
    at = c.end;
  }
}

void StaticRayIndex::FileGround(const Record& r) {
  // Each grid square's lowest and highest sample, over the cells it touches.
  const Heightfield& f = r.terrain->field();
  btVector3 scale, offset;
  r.terrain->Placement(r.co->getWorldTransform(), scale, offset);
  constexpr float kPad = 0.01f;  // for rounding where a square's edge falls
  std::vector<int> c0(static_cast<size_t>(f.columns)), c1(c0.size());
  for (int c = 0; c + 1 < f.columns; ++c) {
    const float x0 = float(c) * scale.x() + offset.x(), x1 = float(c + 1) * scale.x() + offset.x();
    c0[static_cast<size_t>(c)] = CellSpan::At(x0 - kPad, minX_, inv_, nx_);
    c1[static_cast<size_t>(c)] = CellSpan::At(x1 + kPad, minX_, inv_, nx_);
  }
  for (int z = 0; z + 1 < f.rows; ++z) {
    const float z0 = float(z) * scale.z() + offset.z(), z1 = float(z + 1) * scale.z() + offset.z();
    const int r0 = CellSpan::At(z0 - kPad, minZ_, inv_, nz_), r1 = CellSpan::At(z1 + kPad, minZ_, inv_, nz_);
    const float* near = f.heights.data() + static_cast<size_t>(z) * static_cast<size_t>(f.columns);
    const float* far = near + f.columns;
    for (int c = 0; c + 1 < f.columns; ++c) {
      const float hLo = std::min(std::min(near[c], near[c + 1]), std::min(far[c], far[c + 1]));
      const float hHi = std::max(std::max(near[c], near[c + 1]), std::max(far[c], far[c + 1]));
      const float yLo = hLo * scale.y() + offset.y(), yHi = hHi * scale.y() + offset.y();
      for (int row = r0; row <= r1; ++row) {
        Cell* cells = cells_.data() + static_cast<size_t>(row) * static_cast<size_t>(nx_);
        for (int x = c0[static_cast<size_t>(c)]; x <= c1[static_cast<size_t>(c)]; ++x) {
          cells[x].groundLo = std::min(cells[x].groundLo, yLo);
          cells[x].groundHi = std::max(cells[x].groundHi, yHi);
        }
      }
    }
  }
}

void StaticRayIndex::Order() {
  for (Record& r : records_) r.rank = kUnranked;
  uint32_t rank = 0;
  std::vector<uint32_t> list;
  for (uint8_t kind = 0; kind < 2; ++kind) {
    list.clear();
    for (uint32_t i = 0; i < records_.size(); ++i) {
      const Record& r = records_[i];
      if (r.trigger == (kind == 1) && !r.gone && r.found != Found::None) list.push_back(i);
    }
    // The large ones (height fields last), then the rest in the order added.
    std::stable_partition(list.begin(), list.end(), [this](uint32_t i) {
      const Record& r = records_[i];
      return !r.small && r.co->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE;
    });
    std::stable_partition(list.begin(), list.end(), [this](uint32_t i) { return !records_[i].small; });
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (uint32_t i : list) {
      records_[i].rank = rank++;
      if (!records_[i].small) continue;
      lo.setMin(records_[i].lo);
      hi.setMax(records_[i].hi);
    }
    OrderGrid& g = order_[kind];
    g = OrderGrid{};
    if (lo.x() > hi.x()) continue;  // no small ones
    const float w = std::max(hi.x() - lo.x(), 1.f), l = std::max(hi.z() - lo.z(), 1.f);
    const float cell = std::max(kMinCell, std::sqrt(w * l / kMaxOrderCells));
    g.minX = lo.x();
    g.minZ = lo.z();
    g.inv = 1 / cell;
    g.nx = std::max(1, static_cast<int>(std::ceil(w * g.inv)));
    g.nz = std::max(1, static_cast<int>(std::ceil(l * g.inv)));
    for (uint32_t i : list) {
      Record& r = records_[i];
      if (!r.small) continue;
      const CellSpan s(r.lo, r.hi, g.minX, g.minZ, g.inv, g.nx, g.nz);
      r.x0 = s.x0, r.x1 = s.x1, r.z0 = s.z0, r.z1 = s.z1;
    }
  }
}

void StaticRayIndex::OrderSmall(size_t g0, size_t g1, int kind, const RaySegment& ray) {
  // Each object is met in the first cell of the walk that it touches, and
  // among those met in one cell the one added first comes first.
  const OrderGrid& g = order_[kind];
  keyed_.clear();
  for (size_t i = g0; i < g1; ++i) keyed_.push_back({kUnranked, groups_[i]});
  const btVector3 a((ray.from.x() - g.minX) * g.inv, ray.from.y(), (ray.from.z() - g.minZ) * g.inv);
  const btVector3 b((ray.to.x() - g.minX) * g.inv, ray.to.y(), (ray.to.z() - g.minZ) * g.inv);
  uint32_t visit = 0;
  size_t left = keyed_.size();
  WalkCells(g.nx, g.nz, a, b, [&](int x, int z, const CellPart&) {
    ++visit;
    for (auto& [key, group] : keyed_) {
      const Record& r = records_[group.record];
      if (key == kUnranked && x >= r.x0 && x <= r.x1 && z >= r.z0 && z <= r.z1) {
        key = visit;
        --left;
      }
    }
    return left > 0;
  });
  // A handful at most: sorted in place, those met in one cell kept as added.
  for (size_t i = 1; i < keyed_.size(); ++i)
    for (size_t j = i; j > 0 && keyed_[j].first < keyed_[j - 1].first; --j) std::swap(keyed_[j], keyed_[j - 1]);
  size_t out = g0;
  for (const auto& [key, group] : keyed_)
    if (key != kUnranked) groups_[out++] = group;  // one never met is never tested
  groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(out), groups_.begin() + static_cast<std::ptrdiff_t>(g1));
}

const std::vector<StaticRayIndex::Candidate>& StaticRayIndex::Candidates(const RaySegment& ray, btScalar reach,
                                                                         bool triggers, Neighbourhood* near) {
  if (gridStale_) {
    BuildGrid();
    gridStale_ = false;
    orderStale_ = true;
  }
  if (orderStale_) {
    Order();
    orderStale_ = false;
    ++generation_;
  }
  if (near && !triggers && !cells_.empty()) {
    if (near->generation_ != generation_ ||
        !(ray.lo.x() >= near->lo_.x() && ray.lo.y() >= near->lo_.y() && ray.lo.z() >= near->lo_.z() &&
          ray.hi.x() <= near->hi_.x() && ray.hi.y() <= near->hi_.y() && ray.hi.z() <= near->hi_.z()))
      Gather(ray, *near);
    ++near->served_;
    if (near->ordered_) return FromNeighbourhood(ray, *near);
  }
  NextStamp();
  found_.clear();
  groups_.clear();
  candidates_.clear();
  bool ground = false;
  int cells = 0;  // visited
  if (!cells_.empty()) {
    const btVector3 end = WalkEnd(ray.from, ray.to, reach);
    const btVector3 a((ray.from.x() - minX_) * inv_, ray.from.y(), (ray.from.z() - minZ_) * inv_);
    const btVector3 b((end.x() - minX_) * inv_, end.y(), (end.z() - minZ_) * inv_);
    const float pad = HeightPad(a.y(), b.y());
    // The visitor and its helper are inlined by force: called for every cell
    // and entry a ray meets, they otherwise stay calls.
    auto visit = [&](int x, int z, const CellPart& part) __attribute__((always_inline)) {
      const Cell& c = cells_[static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x)];
      ++cells;
      const float y0 = part.lo.y() - pad, y1 = part.hi.y() + pad;
      if (y1 >= c.groundLo && y0 <= c.groundHi) ground = true;
      auto take = [&](uint32_t first, uint32_t last) __attribute__((always_inline)) {
        for (uint32_t j = first; j < last; ++j) {
          const Entry& e = entries_[j];
          if (e.x0 > part.hi.x() || e.x1 < part.lo.x() || e.z0 > part.hi.z() || e.z1 < part.lo.z() || e.y0 > y1 ||
              e.y1 < y0 || seen_[e.id] == stamp_)
            continue;
          seen_[e.id] = stamp_;
          found_.push_back(e.id);
        }
      };
      if (y1 >= c.lo[0] && y0 <= c.hi[0]) take(c.begin, c.solidEnd);
      if (triggers && y1 >= c.lo[1] && y0 <= c.hi[1]) take(c.solidEnd, c.end);
      return true;
    };
    WalkCells(nx_, nz_, a, b, visit);
  }
  // One cell lists each mesh's leaves together and ascending (see BuildGrid).
  if (cells > 1 && found_.size() > 1) std::sort(found_.begin(), found_.end());
  // Gone, triggers unasked for, bounds the ray misses: dropped. The rest by
  // rank (a handful: each put in place as it comes). Inlined as visit is.
  size_t small[2] = {0, 0};
  auto add = [&](uint32_t record, uint32_t first, uint32_t count) __attribute__((always_inline)) {
    const Record& r = records_[record];
    if (r.rank == kUnranked || r.trigger > triggers || !ray.Crosses(r.lo, r.hi)) return;
    small[r.trigger] += r.small;
    groups_.push_back({record, first, count});
    for (size_t i = groups_.size() - 1; i > 0 && records_[groups_[i - 1].record].rank > r.rank; --i)
      std::swap(groups_[i], groups_[i - 1]);
  };
  const uint32_t n = static_cast<uint32_t>(found_.size());
  for (uint32_t i = 0; i < n;) {
    const uint32_t id = found_[i];
    if (id >= leafCount_) {
      add(id - leafCount_, i, 0);
      ++i;
      continue;
    }
    const uint32_t record = leafOwner_[id];
    uint32_t j = i + 1;
    while (j < n && found_[j] < leafCount_ && leafOwner_[found_[j]] == record) ++j;
    add(record, i, j - i);
    i = j;
  }
  for (uint32_t r : always_) add(r, 0, 0);
  if (ground)
    for (uint32_t r : ground_) add(r, 0, 0);
  // The small ones of each kind, in the order a walk of their cells meets them.
  for (int kind = 0; kind < 2; ++kind) {
    if (small[kind] < 2) continue;
    auto isSmall = [&](const Group& g) {
      const Record& r = records_[g.record];
      return r.trigger == (kind == 1) && r.small;
    };
    const auto first = std::find_if(groups_.begin(), groups_.end(), isSmall);
    OrderSmall(static_cast<size_t>(first - groups_.begin()), static_cast<size_t>(first - groups_.begin()) + small[kind],
               kind, ray);
  }
  for (const Group& g : groups_) {
    const Record& r = records_[g.record];
    candidates_.push_back({r.co, r.mesh, r.terrain, r.unturned, found_.data() + g.first, g.count, r.firstLeaf});
  }
  return candidates_;
}

void StaticRayIndex::Gather(const RaySegment& ray, Neighbourhood& near) {
  near.generation_ = generation_;
  near.ordered_ = false;
  near.groups_.clear();
  near.ids_.clear();
  near.candidates_.clear();
  // Reaching ahead along the way the ray has moved since the last gathering.
  const btVector3 middle = (ray.lo + ray.hi) * 0.5f;
  btVector3 ahead(0, 0, 0);
  if (near.served_ > 0) {
    ahead = (middle - near.middle_) * (kNearSteps / float(near.served_));
    ahead.setY(0);
    if (!(ahead.length2() < kNearAhead * kNearAhead)) ahead.setZero();
  }
  near.middle_ = middle;
  near.served_ = 0;
  const btVector3 reach(kNearReach, kNearRise, kNearReach);
  near.lo_ = ray.lo - reach;
  near.hi_ = ray.hi + reach;
  near.lo_.setMin(near.lo_ + ahead);
  near.hi_.setMax(near.hi_ + ahead);
  const btVector3 &lo = near.lo_, &hi = near.hi_;
  if (!std::isfinite(lo.x() + lo.y() + lo.z() + hi.x() + hi.y() + hi.z())) return;
  // The box in cells, padded as a walk pads any segment within it; its heights
  // padded as much as any such segment's.
  const float x0 = (lo.x() - minX_) * inv_ - kCellPad, x1 = (hi.x() - minX_) * inv_ + kCellPad;
  const float z0 = (lo.z() - minZ_) * inv_ - kCellPad, z1 = (hi.z() - minZ_) * inv_ + kCellPad;
  const float most = std::max(std::fabs(lo.y()), std::fabs(hi.y()));
  const float pad = HeightPad(most, most), y0 = lo.y() - pad, y1 = hi.y() + pad;
  auto cell = [](float c, int n) { return c < 0 ? 0 : c >= float(n - 1) ? n - 1 : static_cast<int>(c); };
  NextStamp();
  bool ground = false;
  std::vector<uint32_t>& ids = near.ids_;
  for (int z = cell(z0, nz_); z <= cell(z1, nz_); ++z)
    for (int x = cell(x0, nx_); x <= cell(x1, nx_); ++x) {
      const Cell& c = cells_[static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x)];
      if (y1 >= c.groundLo && y0 <= c.groundHi) ground = true;
      if (!(y1 >= c.lo[0] && y0 <= c.hi[0])) continue;
      for (uint32_t j = c.begin; j < c.solidEnd; ++j) {
        const Entry& e = entries_[j];
        if (e.x0 > x1 || e.x1 < x0 || e.z0 > z1 || e.z1 < z0 || e.y0 > y1 || e.y1 < y0 || seen_[e.id] == stamp_)
          continue;
        seen_[e.id] = stamp_;
        ids.push_back(e.id);
      }
    }
  std::sort(ids.begin(), ids.end());
  // By object; a mesh's leaves proved missed by every segment in the box are
  // dropped (in the mesh's space the box moves with an unturned placement).
  size_t kept = 0;
  auto add = [&](uint32_t record, size_t first, size_t count) {
    const Record& r = records_[record];
    if (r.rank == kUnranked || r.trigger) return;
    near.groups_.push_back({record, static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
    for (size_t i = near.groups_.size() - 1; i > 0 && records_[near.groups_[i - 1].record].rank > r.rank; --i)
      std::swap(near.groups_[i], near.groups_[i - 1]);
  };
  const size_t n = ids.size();
  for (size_t i = 0; i < n;) {
    if (ids[i] >= leafCount_) {
      add(ids[i++] - leafCount_, 0, 0);  // tested by its bounds alone, as in a walk
      continue;
    }
    const uint32_t record = leafOwner_[ids[i]];
    const Record& r = records_[record];
    const size_t first = kept;
    if (r.rank == kUnranked || r.trigger) {  // gone (its mesh with it), or never met
      while (i < n && ids[i] < leafCount_ && leafOwner_[ids[i]] == record) ++i;
      continue;
    }
    const btVector3& at = r.co->getWorldTransform().getOrigin();
    const PointBounds bounds(lo - at, hi - at);
    const bool prove = r.mesh && r.unturned && bounds.usable;
    for (; i < n && ids[i] < leafCount_ && leafOwner_[ids[i]] == record; ++i)
      if (!(prove && r.mesh->Misses(ids[i] - r.firstLeaf, bounds))) ids[kept++] = ids[i];
    if (kept > first) add(record, first, kept - first);
  }
  ids.resize(kept);
  for (uint32_t r : always_) add(r, 0, 0);
  if (ground)
    for (uint32_t r : ground_) add(r, 0, 0);
  // Two small ones may be met in either order as a segment runs: left to the walk.
  size_t small = 0;
  for (const Neighbourhood::Group& g : near.groups_) small += records_[g.record].small;
  near.ordered_ = small < 2;
  // Every ray within the box starts inside bounds strictly holding it (so
  // crosses them), or each is asked ray by ray.
  near.within_ = true;
  for (const Neighbourhood::Group& g : near.groups_) {
    const Record& r = records_[g.record];
    near.candidates_.push_back({r.co, r.mesh, r.terrain, r.unturned, ids.data() + g.first, g.count, r.firstLeaf});
    near.within_ = near.within_ && lo.x() > r.lo.x() && lo.y() > r.lo.y() && lo.z() > r.lo.z() && hi.x() < r.hi.x() &&
                   hi.y() < r.hi.y() && hi.z() < r.hi.z();
  }
}

const std::vector<StaticRayIndex::Candidate>& StaticRayIndex::FromNeighbourhood(const RaySegment& ray,
                                                                                const Neighbourhood& near) {
  if (near.within_) return near.candidates_;
  candidates_.clear();
  for (size_t i = 0; i < near.groups_.size(); ++i) {
    const Record& r = records_[near.groups_[i].record];
    if (ray.Crosses(r.lo, r.hi)) candidates_.push_back(near.candidates_[i]);
  }
  return candidates_;
}

}  // namespace vt::detail
