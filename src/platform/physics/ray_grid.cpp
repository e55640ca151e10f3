// Ray grids over static triangle meshes and height fields (see ray_grid.h).
#include "platform/physics/ray_grid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/cell_walk.h"
#include "platform/physics/mesh_collider.h"

namespace vt::detail {

namespace {

// The ray in the object's own space, as btCollisionWorld::rayTestSingle works it out.
inline void LocalRay(const btTransform& from, const btTransform& to, const btCollisionObject& co, btVector3& a,
                     btVector3& b) {
  const btTransform& x = co.getWorldTransform();
  const btMatrix3x3& m = x.getBasis();
  if (m[0][0] == 1 && m[1][1] == 1 && m[2][2] == 1 && m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 &&
      m[2][0] == 0 && m[2][1] == 0) {  // unturned: the same numbers, without the matrix
    a = from.getOrigin() - x.getOrigin();
    b = to.getOrigin() - x.getOrigin();
    return;
  }
  const btTransform toLocal = x.inverse();
  a = toLocal * from.getOrigin();
  b = toLocal * to.getOrigin();
}

// Where a grid walk of the ray a-b may stop: no hit beyond the callback's
// nearest so far can count (Bullet's triangle test keeps only nearer ones).
inline btVector3 WalkEnd(const btVector3& a, const btVector3& b, btScalar nearest) {
  return nearest < 1 ? a + (b - a) * std::min(btScalar(1), nearest + btScalar(1e-4)) : b;
}

// A triangle mesh's leaves in Bullet's tree order, filed by cell. Bullet
// walks the tree and, for each leaf whose box the ray crosses, tests the
// triangle with btTriangleRaycastCallback, keeping a hit only when it is
// nearer than the nearest so far. Here each leaf in the cells the ray
// crosses gets Bullet's own test of its box, then the same triangle test,
// and the hits are handed on in tree order under the same nearer-than rule:
// the same hits reach the callback in the same order.
class MeshGrid final : public RayGrid {
 public:
  struct Leaf {
    btVector3 v[3];
    btVector3 box[2];  // the quantized box, as Bullet unquantizes it
    int part, triangle;
    unsigned short qmin[3], qmax[3];
  };

  MeshGrid(const btQuantizedBvh& bvh, std::vector<Leaf> leaves) : bvh_(bvh), leaves_(std::move(leaves)) {
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    double extent = 0;
    for (Leaf& l : leaves_) {
      l.box[0] = bvh_.unQuantize(l.qmin);
      l.box[1] = bvh_.unQuantize(l.qmax);
      lo.setMin(l.box[0]);
      hi.setMax(l.box[1]);
      extent += std::max(l.box[1].x() - l.box[0].x(), l.box[1].z() - l.box[0].z());
    }
    // Cells about as wide as a triangle, fewer than kMaxCells in all.
    constexpr double kMaxCells = 1 << 15;
    const double w = std::max(hi.x() - lo.x(), 1e-3f), l = std::max(hi.z() - lo.z(), 1e-3f);
    double cell = std::max(extent / double(leaves_.size()), 0.25);
    cell = std::max(cell, std::sqrt(w * l / kMaxCells));
    minX_ = lo.x();
    minZ_ = lo.z();
    inv_ = static_cast<float>(1 / cell);
    nx_ = std::max(1, static_cast<int>(std::ceil(w / cell)));
    nz_ = std::max(1, static_cast<int>(std::ceil(l / cell)));
    const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    low_.assign(cells, BT_LARGE_FLOAT);
    high_.assign(cells, -BT_LARGE_FLOAT);
    start_.assign(cells + 1, 0);
    // Each leaf goes in every cell its box touches: counted, then placed.
    auto each = [this](const Leaf& leaf, auto&& f) {
      const btVector3 &a = leaf.box[0], &b = leaf.box[1];
      auto at = [this](float v, float origin, int n) {
        return std::clamp(static_cast<int>(std::floor((v - origin) * inv_)), 0, n - 1);
      };
      for (int z = at(a.z(), minZ_, nz_); z <= at(b.z(), minZ_, nz_); ++z)
        for (int x = at(a.x(), minX_, nx_); x <= at(b.x(), minX_, nx_); ++x)
          f(static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x), a.y(), b.y());
    };
    for (const Leaf& leaf : leaves_)
      each(leaf, [this](size_t c, float y0, float y1) {
        ++start_[c + 1];
        low_[c] = std::min(low_[c], y0);
        high_[c] = std::max(high_[c], y1);
      });
    for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    items_.resize(start_[cells]);
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (uint32_t i = 0; i < leaves_.size(); ++i)
      each(leaves_[i], [&](size_t c, float, float) { items_[fill[c]++] = i; });
    seen_.assign(leaves_.size(), 0);
  }

  void RayTest(const btTransform& from, const btTransform& to, const btCollisionObject& co,
               btCollisionWorld::RayResultCallback& cb) override {
    btVector3 a, b;
    LocalRay(from, to, co, a, b);
    if (++stamp_ == 0) {  // wrapped: forget the marks
      std::fill(seen_.begin(), seen_.end(), 0u);
      stamp_ = 1;
    }
    candidates_.clear();
    const btVector3 ga((a.x() - minX_) * inv_, a.y(), (a.z() - minZ_) * inv_);
    const btVector3 end = WalkEnd(a, b, cb.m_closestHitFraction);
    const btVector3 gb((end.x() - minX_) * inv_, end.y(), (end.z() - minZ_) * inv_);
    const float pad = 1e-3f + 1e-5f * (std::fabs(a.y()) + std::fabs(b.y()));
    WalkCells(nx_, nz_, ga, gb, [&](int x, int z, float y0, float y1) {
      const size_t c = static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
      if (y1 + pad < low_[c] || y0 - pad > high_[c]) return true;
      for (uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
        const uint32_t i = items_[k];
        if (seen_[i] == stamp_) continue;
        seen_[i] = stamp_;
        candidates_.push_back(i);
      }
      return true;
    });
    if (candidates_.empty()) return;
    hits_.clear();
    const Reach reach(bvh_, a, b);
    Gather gather(a, b, cb.m_flags, hits_);
    gather.m_hitFraction = cb.m_closestHitFraction;
    for (uint32_t i : candidates_) {
      Leaf& leaf = leaves_[i];
      if (!reach(leaf)) continue;  // Bullet's walk never tests it
      gather.leaf = i;
      gather.processTriangle(leaf.v, leaf.part, leaf.triangle);
    }
    if (hits_.empty()) return;
    std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) { return x.leaf < y.leaf; });
    const btMatrix3x3& basis = co.getWorldTransform().getBasis();
    btScalar nearest = cb.m_closestHitFraction;
    for (const Hit& h : hits_) {
      const Leaf& leaf = leaves_[h.leaf];
      if (!(h.fraction < nearest)) continue;
      btCollisionWorld::LocalShapeInfo info;
      info.m_shapePart = leaf.part;
      info.m_triangleIndex = leaf.triangle;
      btCollisionWorld::LocalRayResult result(&co, &info, basis * h.normal, h.fraction);
      nearest = cb.addSingleResult(result, true);
    }
  }

 private:
  struct Hit {
    uint32_t leaf;
    btScalar fraction;
    btVector3 normal;  // the mesh's own space
  };

  // Bullet's triangle test, keeping every hit nearer than where it started.
  struct Gather final : btTriangleRaycastCallback {
    Gather(const btVector3& from, const btVector3& to, unsigned flags, std::vector<Hit>& out)
        : btTriangleRaycastCallback(from, to, flags), hits(out) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
      hits.push_back({leaf, fraction, normal});
      return m_hitFraction;
    }
    std::vector<Hit>& hits;
    uint32_t leaf = 0;
  };

  // Whether Bullet's walk of the quantized tree reaches a leaf: its test of
  // the leaf's box, made the same way (a leaf's parents hold its box, so they
  // pass whenever it does).
  class Reach {
   public:
    Reach(const btQuantizedBvh& bvh, const btVector3& from, const btVector3& to) : bvh_(bvh), from_(from) {
      btVector3 dir = to - from;
      dir.safeNormalize();
      lambdaMax_ = dir.dot(to - from);
      for (int i = 0; i < 3; ++i) {
        inv_[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        sign_[i] = inv_[i] < 0;
      }
      btVector3 lo = from, hi = from;
      lo.setMin(to);
      hi.setMax(to);
      bvh_.quantizeWithClamp(qlo_, lo, 0);
      bvh_.quantizeWithClamp(qhi_, hi, 1);
    }
    bool operator()(const Leaf& leaf) const {
      if (!testQuantizedAabbAgainstQuantizedAabb(qlo_, qhi_, leaf.qmin, leaf.qmax)) return false;
      btScalar param = 1;
      return btRayAabb2(from_, inv_, sign_, leaf.box, param, 0, lambdaMax_);
    }

   private:
    const btQuantizedBvh& bvh_;
    btVector3 from_, inv_;
    unsigned sign_[3];
    btScalar lambdaMax_;
    unsigned short qlo_[3], qhi_[3];
  };

  const btQuantizedBvh& bvh_;
  std::vector<Leaf> leaves_;  // in node order: the order Bullet's walk meets them
  float minX_ = 0, minZ_ = 0, inv_ = 1;
  int nx_ = 1, nz_ = 1;
  std::vector<float> low_, high_;  // each cell's height range
  std::vector<uint32_t> start_;    // each cell's first entry in items_
  std::vector<uint32_t> items_;    // leaf numbers
  std::vector<uint32_t> seen_;     // the ray that last tested each leaf
  uint32_t stamp_ = 0;
  std::vector<uint32_t> candidates_;  // this ray's leaves, before Bullet's tests
  std::vector<Hit> hits_;
};

// A height field: the ray is handed to Bullet only when some grid square it
// crosses holds heights near the ray's own there; the rest cannot hit.
// A height field shape's own settings that its ray walk reads, which Bullet
// keeps to itself.
struct TerrainSettings : btHeightfieldTerrainShape {
  static const btVector3& Origin(const btHeightfieldTerrainShape& s) { return s.*(&TerrainSettings::m_localOrigin); }
  // Each square split along its (x+1, z)-(x, z+1) diagonal, as Bullet's walk then takes them.
  static bool PlainSquares(const btHeightfieldTerrainShape& s) {
    return !(s.*(&TerrainSettings::m_flipQuadEdges)) && !(s.*(&TerrainSettings::m_useDiamondSubdivision)) &&
           !(s.*(&TerrainSettings::m_useZigzagSubdivision)) && !(s.*(&TerrainSettings::m_flipTriangleWinding));
  }
};

// Hands each triangle hit to the result callback as Bullet's shape ray test does.
struct Bridge final : btTriangleRaycastCallback {
  Bridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
         const btCollisionObject& co)
      : btTriangleRaycastCallback(from, to, cb.m_flags), cb_(cb), co_(co) {
    m_hitFraction = cb.m_closestHitFraction;
  }
  btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = part;
    info.m_triangleIndex = triangle;
    btCollisionWorld::LocalRayResult r(&co_, &info, co_.getWorldTransform().getBasis() * normal, fraction);
    return cb_.addSingleResult(r, true);
  }
  btCollisionWorld::RayResultCallback& cb_;
  const btCollisionObject& co_;
};

class TerrainGrid final : public RayGrid {
 public:
  TerrainGrid(std::shared_ptr<const Heightfield> field, const btHeightfieldTerrainShape& shape)
      : field_(std::move(field)),
        shape_(shape),
        scale_(shape.getLocalScaling()),
        origin_(TerrainSettings::Origin(shape)),
        plain_(TerrainSettings::PlainSquares(shape)),
        // Slack for Bullet's edge tolerance (a hit may lie a hair outside a
        // triangle) and for rounding: far more than either.
        spanPad_(1e-3f * (scale_.x() + scale_.z()) / scale_.y() + 1e-4f) {}

  void RayTest(const btTransform& from, const btTransform& to, const btCollisionObject& co,
               btCollisionWorld::RayResultCallback& cb) override {
    btVector3 a, b;
    LocalRay(from, to, co, a, b);
    const Heightfield& f = *field_;
    // Into grid squares, heights as stored, as Bullet's walk takes the ray.
    btVector3 ga = a / scale_, gb = b / scale_;
    ga += origin_;
    gb += origin_;
    const float rayPad = 1e-5f * (std::fabs(ga.y()) + std::fabs(gb.y()));
    const btVector3 gEnd = WalkEnd(ga, gb, cb.m_closestHitFraction);
    bool near = !WalkCells(f.columns - 1, f.rows - 1, ga, gEnd, [&](int x, int z, float y0, float y1) {
      const float h[4] = {f.At(x, z), f.At(x + 1, z), f.At(x, z + 1), f.At(x + 1, z + 1)};
      const auto [lo, hi] = std::minmax_element(h, h + 4);
      const float pad = spanPad_ + 1e-3f * (*hi - *lo) + rayPad;
      return y1 + pad < *lo || y0 - pad > *hi;  // keep walking while it passes clear
    });
    if (!near || (plain_ && InOneSquare(a, b, ga, gb, co, cb))) return;
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&co), co.getCollisionShape(),
                                    co.getWorldTransform(), cb);
  }

 private:
  // Bullet's walk of a ray that stays in one grid square (a wheel's, mostly):
  // that square's two triangles, made and tested as it makes and tests them.
  // False for a longer ray, which is left to Bullet.
  bool InOneSquare(const btVector3& a, const btVector3& b, const btVector3& begin, const btVector3& end,
                   const btCollisionObject& co, btCollisionWorld::RayResultCallback& cb) const {
    const int x = static_cast<int>(std::floor(begin.x())), z = static_cast<int>(std::floor(begin.z()));
    if (x != static_cast<int>(std::floor(end.x())) || z != static_cast<int>(std::floor(end.z()))) return false;
    if (x < 0 || z < 0 || x >= field_->columns - 1 || z >= field_->rows - 1) return true;
    Bridge bridge(a, b, cb, co);
    btVector3 v[3];
    shape_.getVertex(x, z, v[0]);
    shape_.getVertex(x, z + 1, v[1]);
    shape_.getVertex(x + 1, z, v[2]);
    bridge.processTriangle(v, x, z);
    shape_.getVertex(x + 1, z, v[0]);
    shape_.getVertex(x, z + 1, v[1]);
    shape_.getVertex(x + 1, z + 1, v[2]);
    bridge.processTriangle(v, x, z);
    return true;
  }

  std::shared_ptr<const Heightfield> field_;
  const btHeightfieldTerrainShape& shape_;
  btVector3 scale_, origin_;  // the shape's scaling, and the middle of its box in grid units
  bool plain_;
  float spanPad_;
};

bool LeafTriangle(const btStridingMeshInterface& mesh, int part, int triangle, btVector3 (&v)[3]) {
  const unsigned char *vertices = nullptr, *indices = nullptr;
  int numVerts = 0, stride = 0, indexStride = 0, numFaces = 0;
  PHY_ScalarType type, indexType;
  mesh.getLockedReadOnlyVertexIndexBase(&vertices, numVerts, type, stride, &indices, indexStride, numFaces, indexType,
                                        part);
  bool ok = type == PHY_FLOAT && triangle >= 0 && triangle < numFaces;
  const btVector3& s = mesh.getScaling();
  for (int j = 0; ok && j < 3; ++j) {
    const unsigned char* base = indices + static_cast<size_t>(triangle) * static_cast<size_t>(indexStride);
    int index = indexType == PHY_INTEGER ? reinterpret_cast<const int*>(base)[j]
                : indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(base)[j]
                : indexType == PHY_UCHAR ? base[j]
                                         : -1;
    ok = index >= 0 && index < numVerts;
    if (!ok) break;
    const float* p =
        reinterpret_cast<const float*>(vertices + static_cast<size_t>(index) * static_cast<size_t>(stride));
    v[j] = btVector3(p[0] * s.getX(), p[1] * s.getY(), p[2] * s.getZ());
  }
  mesh.unLockReadOnlyVertexBase(part);
  return ok;
}

}  // namespace

std::unique_ptr<RayGrid> RayGrid::ForMesh(const btCollisionShape& shape) {
  if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
  auto& mesh = const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(shape));
  btOptimizedBvh* bvh = mesh.getOptimizedBvh();
  if (!bvh || !bvh->isQuantized() || !mesh.getMeshInterface()) return nullptr;
  const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
  if (nodes.size() == 0) return nullptr;
  // The walk covers the root's subtree: all the nodes built.
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count <= 0 || count > nodes.size()) return nullptr;
  std::vector<MeshGrid::Leaf> leaves;
  leaves.reserve(static_cast<size_t>(count / 2 + 1));
  for (int i = 0; i < count; ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    if (!n.isLeafNode()) continue;
    MeshGrid::Leaf leaf;
    leaf.part = n.getPartId();
    leaf.triangle = n.getTriangleIndex();
    std::copy(n.m_quantizedAabbMin, n.m_quantizedAabbMin + 3, leaf.qmin);
    std::copy(n.m_quantizedAabbMax, n.m_quantizedAabbMax + 3, leaf.qmax);
    if (!LeafTriangle(*mesh.getMeshInterface(), leaf.part, leaf.triangle, leaf.v)) return nullptr;
    leaves.push_back(leaf);
  }
  if (leaves.empty()) return nullptr;
  return std::make_unique<MeshGrid>(*bvh, std::move(leaves));
}

std::unique_ptr<RayGrid> RayGrid::ForTerrain(const btCollisionShape& shape, std::shared_ptr<const Heightfield> field) {
  if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE || !field || field->columns < 2 || field->rows < 2)
    return nullptr;
  const auto& terrain = static_cast<const btHeightfieldTerrainShape&>(shape);
  const btVector3& s = terrain.getLocalScaling();
  if (!(s.x() > 0 && s.y() > 0 && s.z() > 0) || terrain.getUpAxis() != 1) return nullptr;
  return std::make_unique<TerrainGrid>(std::move(field), terrain);
}

}  // namespace vt::detail
