// Bullet's broadphase, resting pairs through a grid (see broadphase.h).
#include "platform/physics/broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <iterator>

namespace vt::detail {

namespace {

// Adds the pair of two leaves as Bullet's tree walks add them.
struct PairAdder final : btDbvt::ICollide {
  explicit PairAdder(btDbvtBroadphase& b) : broadphase(b) {}
  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
  btDbvtBroadphase& broadphase;
};

// Bullet's pair cache, counting for each proxy the pairs taken out that held
// it (every way out of the cache goes through removeOverlappingPair).
class PairCache final : public btHashedOverlappingPairCache {
 public:
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override {
    Bump(*a);
    Bump(*b);
    return btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
  }
  uint32_t Removals(const btBroadphaseProxy& p) const {
    const auto id = static_cast<size_t>(p.m_uniqueId);
    return id < removals_.size() ? removals_[id] : 0;
  }

 private:
  void Bump(const btBroadphaseProxy& p) {
    const auto id = static_cast<size_t>(p.m_uniqueId);
    if (id >= removals_.size()) removals_.resize(id + 1, 0);
    ++removals_[id];
  }
  std::vector<uint32_t> removals_;  // by proxy unique id
};

// What Bullet's tree rebuilding uses: the size of a volume (its volume
// plus its edges), two volumes merged, and its node making and freeing (a
// freed node is kept for the next one made).
btScalar Size(const btDbvtVolume& v) {
  const btVector3 edges = v.Lengths();
  return edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
}

btDbvtVolume Merged(const btDbvtVolume& a, const btDbvtVolume& b) {
  btDbvtVolume r;
  Merge(a, b, r);
  return r;
}

btDbvtNode* MakeNode(btDbvt& tree, const btDbvtVolume& volume) {
  btDbvtNode* node;
  if (tree.m_free) {
    node = tree.m_free;
    tree.m_free = nullptr;
  } else {
    node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  }
  node->parent = nullptr;
  node->data = nullptr;
  node->childs[1] = nullptr;
  node->volume = volume;
  return node;
}

void FreeNode(btDbvt& tree, btDbvtNode* node) {
  btAlignedFree(tree.m_free);
  tree.m_free = node;
}

// The leaves under `root`, first child first, its inner nodes freed.
void FetchLeaves(btDbvt& tree, btDbvtNode* root, btAlignedObjectArray<btDbvtNode*>& leaves) {
  if (root->isinternal()) {
    FetchLeaves(tree, root->childs[0], leaves);
    FetchLeaves(tree, root->childs[1], leaves);
    FreeNode(tree, root);
  } else {
    leaves.push_back(root);
  }
}

// Bullet's bottom-up join: while more than one node is left, the first pair
// (in index order) of smallest merged size becomes one node, in the first's
// place, and the last node moves into the second's. Each pair's size is kept
// in `sizes` (row i, column j > i), with each row's smallest (its first
// column of that size): the first row of the smallest of those holds Bullet's
// pair. Only the sizes of the two places that change are worked out again,
// and only the rows whose smallest they could change are looked through.
void BottomUp(btDbvt& tree, btDbvtNode** leaves, int count, std::vector<btScalar>& sizes,
              std::vector<std::pair<btScalar, int>>& rows) {
  if (count < 2) return;
  const auto n = static_cast<size_t>(count);
  sizes.resize(n * n);
  rows.resize(n);
  auto pair = [&](int i, int j) -> btScalar& { return sizes[static_cast<size_t>(i) * n + static_cast<size_t>(j)]; };
  auto measure = [&](int k) {  // every pair with k
    for (int i = 0; i < count; ++i)
      if (i < k)
        pair(i, k) = Size(Merged(leaves[i]->volume, leaves[k]->volume));
      else if (i > k)
        pair(k, i) = Size(Merged(leaves[k]->volume, leaves[i]->volume));
  };
  auto smallest = [&](int i) {  // row i's
    std::pair<btScalar, int> best(SIMD_INFINITY, -1);
    for (int j = i + 1; j < count; ++j)
      if (pair(i, j) < best.first) best = {pair(i, j), j};
    rows[static_cast<size_t>(i)] = best;
  };
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) pair(i, j) = Size(Merged(leaves[i]->volume, leaves[j]->volume));
  for (int i = 0; i < count; ++i) smallest(i);
  while (count > 1) {
    btScalar least = SIMD_INFINITY;
    int a = -1;
    for (int i = 0; i < count; ++i)
      if (rows[static_cast<size_t>(i)].first < least) {
        least = rows[static_cast<size_t>(i)].first;
        a = i;
      }
    const int b = rows[static_cast<size_t>(a)].second, last = count - 1;
    btDbvtNode* first = leaves[a];
    btDbvtNode* second = leaves[b];
    btDbvtNode* joined = MakeNode(tree, Merged(first->volume, second->volume));
    joined->childs[0] = first;
    joined->childs[1] = second;
    first->parent = joined;
    second->parent = joined;
    leaves[a] = joined;
    leaves[b] = leaves[last];
    --count;
    measure(a);
    if (b < count) measure(b);
    for (int i = 0; i < count; ++i) {
      std::pair<btScalar, int>& row = rows[static_cast<size_t>(i)];
      if (i == a || i == b || row.second == a || row.second == b || row.second == last) {
        smallest(i);
        continue;
      }
      // Only the pairs with a and b changed, and neither was the smallest.
      for (int c : {a, b})
        if (c > i && c < count && (pair(i, c) < row.first || (pair(i, c) == row.first && c < row.second)))
          row = {pair(i, c), c};
    }
  }
}

// Bullet's top-down split: more leaves than `threshold` are parted about
// their bounds' centre along the axis that parts them most evenly (in
// place, as Bullet's partition swaps them), else joined bottom-up.
btDbvtNode* TopDown(btDbvt& tree, btDbvtNode** leaves, int count, int threshold, std::vector<btScalar>& sizes,
                    std::vector<std::pair<btScalar, int>>& rows) {
  static const btVector3 axis[] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  if (count <= 1) return leaves[0];
  if (count <= threshold) {
    BottomUp(tree, leaves, count, sizes, rows);
    return leaves[0];
  }
  btDbvtVolume bounds = leaves[0]->volume;
  for (int i = 1; i < count; ++i) Merge(bounds, leaves[i]->volume, bounds);
  const btVector3 org = bounds.Center();
  int best = -1, bestMiddle = count;
  int counts[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  for (int i = 0; i < count; ++i) {
    const btVector3 x = leaves[i]->volume.Center() - org;
    for (int j = 0; j < 3; ++j) ++counts[j][btDot(x, axis[j]) > 0 ? 1 : 0];
  }
  for (int i = 0; i < 3; ++i)
    if (counts[i][0] > 0 && counts[i][1] > 0) {
      const int middle = static_cast<int>(btFabs(btScalar(counts[i][0] - counts[i][1])));
      if (middle < bestMiddle) {
        best = i;
        bestMiddle = middle;
      }
    }
  int part = count / 2 + 1;
  if (best >= 0) {
    auto left = [&](const btDbvtNode* node) { return btDot(axis[best], node->volume.Center() - org) <= 0; };
    int begin = 0, end = count;
    for (;;) {
      while (begin != end && left(leaves[begin])) ++begin;
      if (begin == end) break;
      while (begin != end && !left(leaves[end - 1])) --end;
      if (begin == end) break;
      --end;
      std::swap(leaves[begin], leaves[end]);
      ++begin;
    }
    part = begin;
  }
  btDbvtNode* node = MakeNode(tree, bounds);
  node->childs[0] = TopDown(tree, &leaves[0], part, threshold, sizes, rows);
  node->childs[1] = TopDown(tree, &leaves[part], count - part, threshold, sizes, rows);
  node->childs[0]->parent = node;
  node->childs[1]->parent = node;
  return node;
}

constexpr btScalar kMinCell = 32;  // metres
constexpr int kMaxCellsPerAxis = 128;
constexpr int kLargeCells = 8;  // an object wider than this many cells is tested by every query
constexpr btScalar kNear = 2;   // metres around a mover's bounds that its nearby resting objects cover

}  // namespace

// Made as Bullet makes its own, and freed by it.
Broadphase::Broadphase() : btDbvtBroadphase(new (btAlignedAlloc(sizeof(PairCache), 16)) PairCache) {
  m_releasepaircache = true;
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& lo, const btVector3& hi, btDispatcher* d) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (m_deferedcollide) {
    btDbvtBroadphase::setAabb(absproxy, lo, hi, d);
    return;
  }
  // Bullet's own update with its pair search held back, then the search as
  // it makes it: when the object came out of the resting tree (which that
  // changes), or its bounds outgrew their room.
  const bool wasResting = proxy->stage == STAGECOUNT;
  if (wasResting) ++version_;
  const unsigned updates = m_updates_done;
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(absproxy, lo, hi, d);
  m_deferedcollide = false;
  if (!wasResting && m_updates_done == updates) return;
  CollideResting(proxy->leaf);
  PairAdder adder(*this);
  m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, adder);
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
  if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++version_;
  btDbvtBroadphase::destroyProxy(proxy, d);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* d) {
  // Bullet reshapes the resting tree here while some of it is left to
  // reshape, and moves the objects that kept still into it.
  if (m_fixedleft != 0 || m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) ++version_;
  btDbvtBroadphase::calculateOverlappingPairs(d);
}

void OptimizeTopDown(btDbvt& tree, TopDownScratch& scratch) {
  if (!tree.m_root) return;
  // Made before Bullet's own allocations, not among them.
  scratch.sizes.reserve(128 * 128);
  scratch.rows.reserve(128);
  btAlignedObjectArray<btDbvtNode*> leaves;
  leaves.reserve(tree.m_leaves);
  FetchLeaves(tree, tree.m_root, leaves);
  tree.m_root = TopDown(tree, &leaves[0], leaves.size(), 128, scratch.sizes, scratch.rows);
}

void Broadphase::OptimizeResting() {
  OptimizeTopDown(m_sets[1], rebuild_);
  ++version_;
}

bool Broadphase::Current() const {
  return builtAt_ == version_ && builtRoot_ == m_sets[1].m_root && builtLeaves_ == m_sets[1].m_leaves;
}

void Broadphase::Rebuild() {
  ++rebuilds_;
  builtAt_ = version_;
  builtRoot_ = m_sets[1].m_root;
  builtLeaves_ = m_sets[1].m_leaves;
  // Bullet's walk takes a node's second child before its first.
  resting_.clear();
  std::vector<const btDbvtNode*> stack;
  if (m_sets[1].m_root) stack.push_back(m_sets[1].m_root);
  while (!stack.empty()) {
    const btDbvtNode* n = stack.back();
    stack.pop_back();
    if (n->isleaf()) {
      resting_.push_back(n);
    } else {
      stack.push_back(n->childs[0]);
      stack.push_back(n->childs[1]);
    }
  }
  large_.clear();
  cellStart_.clear();
  cellEntries_.clear();
  seen_.assign(resting_.size(), 0);
  query_ = 0;
  columns_ = rows_ = 0;
  if (resting_.empty()) return;

  btVector3 lo = resting_[0]->volume.Mins(), hi = resting_[0]->volume.Maxs();
  for (const btDbvtNode* n : resting_) {
    lo.setMin(n->volume.Mins());
    hi.setMax(n->volume.Maxs());
  }
  const btScalar cell =
      std::max({kMinCell, (hi.x() - lo.x()) / kMaxCellsPerAxis, (hi.z() - lo.z()) / kMaxCellsPerAxis});
  x0_ = lo.x();
  z0_ = lo.z();
  inverseCell_ = 1 / cell;
  columns_ = std::min(kMaxCellsPerAxis, static_cast<int>((hi.x() - lo.x()) * inverseCell_) + 1);
  rows_ = std::min(kMaxCellsPerAxis, static_cast<int>((hi.z() - lo.z()) * inverseCell_) + 1);
  cellStart_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_) + 1, 0);
  std::vector<uint32_t> small;
  for (uint32_t r = 0; r < resting_.size(); ++r) {
    int cx0, cx1, cz0, cz1;
    Span(resting_[r]->volume, cx0, cx1, cz0, cz1);
    if (cx1 - cx0 >= kLargeCells || cz1 - cz0 >= kLargeCells) {
      large_.push_back(r);
      continue;
    }
    small.push_back(r);
    for (int z = cz0; z <= cz1; ++z)
      for (int x = cx0; x <= cx1; ++x) ++cellStart_[static_cast<size_t>(z * columns_ + x) + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellEntries_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t r : small) {
    int cx0, cx1, cz0, cz1;
    Span(resting_[r]->volume, cx0, cx1, cz0, cz1);
    for (int z = cz0; z <= cz1; ++z)
      for (int x = cx0; x <= cx1; ++x) cellEntries_[fill[static_cast<size_t>(z * columns_ + x)]++] = r;
  }
}

void Broadphase::Span(const btDbvtVolume& v, int& x0, int& x1, int& z0, int& z1) const {
  // Clamped to the grid, no number to its first cell; rounded alike for
  // objects and queries, so that overlapping bounds share a cell.
  auto cell = [](btScalar f, int n) { return !(f > 0) ? 0 : f >= btScalar(n - 1) ? n - 1 : static_cast<int>(f); };
  x0 = cell((v.Mins().x() - x0_) * inverseCell_, columns_);
  x1 = cell((v.Maxs().x() - x0_) * inverseCell_, columns_);
  z0 = cell((v.Mins().z() - z0_) * inverseCell_, rows_);
  z1 = cell((v.Maxs().z() - z0_) * inverseCell_, rows_);
}

void Broadphase::Gather(const btDbvtVolume& v, std::vector<uint32_t>& out) {
  out.clear();
  for (uint32_t r : large_)
    if (Intersect(resting_[r]->volume, v)) out.push_back(r);
  // The cells the bounds cover, clamped to the grid (whose edge cells hold
  // every object there may be beyond).
  int cx0, cx1, cz0, cz1;
  Span(v, cx0, cx1, cz0, cz1);
  if (++query_ == 0) {  // wrapped: no entry may look seen
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  for (int z = cz0; z <= cz1; ++z)
    for (int x = cx0; x <= cx1; ++x) {
      const size_t c = static_cast<size_t>(z * columns_ + x);
      for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
        const uint32_t r = cellEntries_[k];
        if (seen_[r] == query_) continue;
        seen_[r] = query_;
        if (Intersect(resting_[r]->volume, v)) out.push_back(r);
      }
    }
  std::sort(out.begin(), out.end());
}

void Broadphase::CollideResting(const btDbvtNode* leaf) {
  // While Bullet reshapes the tree step by step, a grid would not last.
  if (m_fixedleft != 0) {
    PairAdder adder(*this);
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, leaf, adder);
    return;
  }
  if (!Current()) Rebuild();
  ++gridSearches_;
  if (resting_.empty()) return;
  auto* mover = static_cast<btDbvtProxy*>(leaf->data);
  const auto id = static_cast<size_t>(mover->m_uniqueId);
  if (id >= known_.size()) known_.resize(id + 1);
  Known& known = known_[id];
  // The resting objects near the mover serve while its bounds stay within
  // the box they were gathered for: any that overlaps its bounds is among them.
  const btDbvtVolume& v = leaf->volume;
  if (known.nearGrid != rebuilds_ || !known.reach.Contain(v)) {
    known.nearGrid = rebuilds_;
    known.reach = v;
    known.reach.Expand(btVector3(kNear, kNear, kNear));
    Gather(known.reach, known.near);
  }
  hits_.clear();
  for (uint32_t r : known.near)
    if (Intersect(resting_[r]->volume, v)) hits_.push_back(r);

  const uint32_t removals = static_cast<const PairCache*>(m_paircache)->Removals(*mover);
  if (known.grid != rebuilds_ || known.removals != removals) {
    known.grid = rebuilds_;
    known.removals = removals;
    known.resting.clear();
  }
  // Bullet's walk adds every pair it meets; those known to be in the cache
  // already are only counted. Both lists are ascending.
  size_t k = 0;
  std::vector<uint32_t>& list = known.resting;
  for (uint32_t r : hits_) {
    ++m_newpairs;
    while (k < list.size() && list[k] < r) ++k;
    if (k < list.size() && list[k] == r) continue;
    if (m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(resting_[r]->data), mover)) scratch_.push_back(r);
  }
  if (!scratch_.empty()) {
    // The new ones join the list in order.
    std::vector<uint32_t> merged;
    merged.reserve(list.size() + scratch_.size());
    std::merge(list.begin(), list.end(), scratch_.begin(), scratch_.end(), std::back_inserter(merged));
    list.swap(merged);
    scratch_.clear();
  }
}

}  // namespace vt::detail
