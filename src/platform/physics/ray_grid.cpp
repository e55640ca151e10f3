// What rays test instead of static meshes and height fields (see ray_grid.h).
#include "platform/physics/ray_grid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/physics/cell_walk.h"
#include "platform/physics/mesh_collider.h"

namespace vt::detail {

namespace {

// floor() of any float, inline (without SSE4.1 the library's is a call).
inline float FloorOf(float v) {
  if (!(std::fabs(v) < 0x1p23f)) return v;  // not a number, infinite, or whole already
  const float t = static_cast<float>(static_cast<int>(v));
  return t > v ? t - 1 : t;
}

// The ray in the object's own space, as btCollisionWorld::rayTestSingle works it out.
// Inlined by force: every mesh and height-field ray test starts with it.
__attribute__((always_inline)) inline void LocalRay(const btVector3& from, const btVector3& to,
                                                    const btCollisionObject& co, bool unturned, btVector3& a,
                                                    btVector3& b) {
  const btTransform& x = co.getWorldTransform();
  if (unturned) {  // the same numbers, without the matrix
    a = from - x.getOrigin();
    b = to - x.getOrigin();
    return;
  }
  const btTransform toLocal = x.inverse();
  a = toLocal * from;
  b = toLocal * to;
}

// Whether Bullet's walk of the quantized tree reaches a leaf: its test of
// the leaf's box, made the same way (a leaf's parents hold its box, so they
// pass whenever it does), in two parts: the quantized boxes' overlap, then
// the slab test (set up when first asked).
class Reach {
 public:
  Reach(const btQuantizedBvh& bvh, const btVector3& from, const btVector3& to) : from_(from), to_(to) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    bvh.quantizeWithClamp(qlo_, lo, 0);
    bvh.quantizeWithClamp(qhi_, hi, 1);
  }
  bool Overlaps(const MeshRays::Leaf& leaf) const {
    return testQuantizedAabbAgainstQuantizedAabb(qlo_, qhi_, leaf.qmin, leaf.qmax);
  }
  bool Crosses(const MeshRays::Leaf& leaf) {
    if (!slabs_) PrepareSlabs();
    btScalar param = 1;
    return btRayAabb2(from_, inv_, sign_, leaf.box, param, 0, lambdaMax_);
  }

 private:
  void PrepareSlabs() {
    btVector3 dir = to_ - from_;
    dir.safeNormalize();
    lambdaMax_ = dir.dot(to_ - from_);
    for (int i = 0; i < 3; ++i) {
      inv_[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      sign_[i] = inv_[i] < 0;
    }
    slabs_ = true;
  }
  btVector3 from_, to_, inv_;
  unsigned sign_[3];
  btScalar lambdaMax_;
  bool slabs_ = false;
  unsigned short qlo_[3], qhi_[3];
};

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

// Bullet's triangle test finds the point p where the segment a-b meets the
// triangle's plane, then reports a hit only if, for each edge (v[i], v[j]) of
// (0, 1), (1, 2), (2, 0), its float value of N . ((v[i] - p) x (v[j] - p)) is
// at least -1e-4 |N|^2, N being (v1 - v0) x (v2 - v0). Exactly, that value is
// (p - v[i]) . (N x (v[j] - v[i])): linear in p, so its largest over a box
// holding p lies at the box's corners. If that largest value is below minus
// (the tolerance's bound plus the rounding's), Bullet's check of that edge
// fails wherever its p falls, and the test reports nothing. The bounds, with u
// a float's unit roundoff and R the farthest a vertex lies from the box: p is
// within 6u max(|a|, |b|) of the segment along each axis (its fraction is in
// (0, 1]); Bullet's N is within 6.1u |v1 - v0| |v2 - v0| of the exact one; its
// value of an edge's check within 15.3u |v1 - v0| |v2 - v0| R^2 of the exact
// value with the exact N. Each is taken here with ample room (8u, 8u, 64u), in
// doubles, whose own rounding is some ten orders of magnitude smaller.
namespace {
constexpr double kU = 0x1p-24;   // a float's unit roundoff
constexpr double kFar = 1e6;     // no float in Bullet's test overflows within this
constexpr double kTiny = 1e-6;   // nor underflows for triangles at least this large (|v1 - v0| |v2 - v0|)
constexpr double kShortRay = 2;  // half a box's diagonal: what MeshRays takes for a short ray
}  // namespace

PointBounds::PointBounds(const btVector3& a, const btVector3& b) : usable(true) {
  half = 0;
  for (int k = 0; k < 3; ++k) {
    const double x = a[k], y = b[k];
    usable = usable && std::fabs(x) < kFar && std::fabs(y) < kFar;  // false for NaN too
    mid[k] = 0.5 * (x + y);
    // The middle's own rounding is well within the pad.
    extent[k] = 0.5 * std::fabs(x - y) + 8 * kU * std::max(std::fabs(x), std::fabs(y));
    half += extent[k];  // more than half the diagonal
  }
}

TriangleSides::TriangleSides(const btVector3 (&v)[3]) : sides_{}, mid_{}, radius_(0), spread_(0) {
  double p[3][3];
  bool near = true;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      p[i][k] = v[i][k];
      near = near && std::fabs(p[i][k]) < kFar;
    }
  auto cross = [](const double* x, const double* y, double* out) {
    out[0] = x[1] * y[2] - x[2] * y[1];
    out[1] = x[2] * y[0] - x[0] * y[2];
    out[2] = x[0] * y[1] - x[1] * y[0];
  };
  auto length = [](const double* x) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); };
  double e1[3], e2[3], n[3];
  for (int k = 0; k < 3; ++k) {
    e1[k] = p[1][k] - p[0][k];
    e2[k] = p[2][k] - p[0][k];
  }
  cross(e1, e2, n);
  const double span = length(e1) * length(e2);
  if (!near || !(span >= kTiny)) {  // never proves a miss
    for (Side& s : sides_) s.margin = std::numeric_limits<double>::infinity();
    return;
  }
  const double bulletN = length(n) + 8 * kU * span;
  const double tolerance = 1.0001e-4 * bulletN * bulletN;
  spread_ = 64 * kU * span;
  for (int k = 0; k < 3; ++k) mid_[k] = (p[0][k] + p[1][k] + p[2][k]) / 3;
  double far = 0;
  for (int i = 0; i < 3; ++i) {
    const double d[3] = {p[i][0] - mid_[0], p[i][1] - mid_[1], p[i][2] - mid_[2]};
    radius_ = std::max(radius_, length(d));
    far = std::max({far, std::fabs(p[i][0]), std::fabs(p[i][1]), std::fabs(p[i][2])});
  }
  radius_ *= 1 + 1e-9;
  for (int i = 0; i < 3; ++i) {
    Side& s = sides_[i];
    const int j = (i + 1) % 3;
    const double e[3] = {p[j][0] - p[i][0], p[j][1] - p[i][1], p[j][2] - p[i][2]};
    const double d[3] = {p[i][0] - mid_[0], p[i][1] - mid_[1], p[i][2] - mid_[2]};
    cross(n, e, s.g);
    for (int k = 0; k < 3; ++k) s.size[k] = std::fabs(s.g[k]);
    s.at = s.g[0] * d[0] + s.g[1] * d[1] + s.g[2] * d[2];
    // The doubles' rounding in the test's sum: its terms are at most |g| times
    // a few times kFar (both boxes lie within it), and doubles keep 53 bits.
    s.margin = tolerance + 1e-14 * (s.size[0] + s.size[1] + s.size[2]) * (4 * kFar + far);
  }
}

MeshRays::MeshRays(const btQuantizedBvh& bvh, std::vector<Leaf> leaves)
    : bvh_(bvh),
      leaves_(std::move(leaves)),
      sides_(std::make_unique_for_overwrite<TriangleSides[]>(leaves_.size())),
      sidesReady_(leaves_.size(), 0) {
  for (Leaf& l : leaves_) {
    l.box[0] = bvh_.unQuantize(l.qmin);
    l.box[1] = bvh_.unQuantize(l.qmax);
  }
}

void MeshRays::RayTest(const btVector3& from, const btVector3& to, const btCollisionObject& co, bool unturned,
                       btCollisionWorld::RayResultCallback& cb, const uint32_t* leaves, size_t count, uint32_t base) {
  if (count == 0) return;
  btVector3 a, b;
  LocalRay(from, to, co, unturned, a, b);
  Reach reach(bvh_, a, b);
  // The sides are worth asking for a short ray (a wheel's), which crosses the
  // planes of the triangles around its own, so that Bullet's test would check
  // their edges; a long one mostly passes by their planes, which Bullet's test
  // finds first. Set up when a leaf first needs them.
  PointBounds bounds;
  bool sides = false, boundsReady = false;
  std::optional<Bridge> bridge;
  // In tree order, as Bullet's walk meets them.
  for (size_t k = 0; k < count; ++k) {
    const uint32_t i = leaves[k] - base;
    Leaf& leaf = leaves_[i];
    if (!reach.Overlaps(leaf)) continue;
    if (!boundsReady) {
      bounds = PointBounds(a, b);
      sides = bounds.usable && bounds.half < kShortRay;
      boundsReady = true;
    }
    if (sides && Sides(i).Misses(bounds)) continue;
    if (!reach.Crosses(leaf)) continue;
    if (!bridge) bridge.emplace(a, b, cb, co);
    bridge->processTriangle(leaf.v, leaf.part, leaf.triangle);
  }
}

TerrainRays::TerrainRays(std::shared_ptr<const Heightfield> field, const btHeightfieldTerrainShape& shape)
    : field_(std::move(field)),
      shape_(shape),
      scale_(shape.getLocalScaling()),
      origin_(TerrainSettings::Origin(shape)),
      plain_(TerrainSettings::PlainSquares(shape)),
      // Slack for Bullet's edge tolerance (a hit may lie a hair outside a
      // triangle) and for rounding: far more than either.
      spanPad_(1e-3f * (scale_.x() + scale_.z()) / scale_.y() + 1e-4f) {}

void TerrainRays::RayTest(const btVector3& from, const btVector3& to, const btCollisionObject& co, bool unturned,
                          btCollisionWorld::RayResultCallback& cb) const {
  btVector3 a, b;
  LocalRay(from, to, co, unturned, a, b);
  const Heightfield& f = *field_;
  // Into grid squares, heights as stored, as Bullet's walk takes the ray.
  btVector3 ga = a / scale_, gb = b / scale_;
  ga += origin_;
  gb += origin_;
  const float rayPad = 1e-5f * (std::fabs(ga.y()) + std::fabs(gb.y()));
  const btVector3 gEnd = WalkEnd(ga, gb, cb.m_closestHitFraction);
  // Whether the ray's heights y0-y1 over square (x, z) pass clear of its ground.
  auto clear = [&](int x, int z, float y0, float y1) __attribute__((always_inline)) {
    const float h[4] = {f.At(x, z), f.At(x + 1, z), f.At(x, z + 1), f.At(x + 1, z + 1)};
    const auto [lo, hi] = std::minmax_element(h, h + 4);
    const float pad = spanPad_ + 1e-3f * (*hi - *lo) + rayPad;
    return y1 + pad < *lo || y0 - pad > *hi;
  };
  // A ray within one square (a wheel's, mostly) meets only that square's two
  // triangles, made and tested as Bullet's walk makes and tests them.
  const float sx = FloorOf(ga.x()), sz = FloorOf(ga.z());
  if (plain_ && sx == FloorOf(gb.x()) && sz == FloorOf(gb.z())) {
    if (!(sx >= 0 && sz >= 0 && sx < float(f.columns - 1) && sz < float(f.rows - 1))) return;  // off the field
    const int x = static_cast<int>(sx), z = static_cast<int>(sz);
    if (clear(x, z, std::min(ga.y(), gEnd.y()), std::max(ga.y(), gEnd.y()))) return;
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
    return;
  }
  // A longer one goes to Bullet when some square it crosses holds ground near it.
  const bool near = !WalkCells(f.columns - 1, f.rows - 1, ga, gEnd, [&](int x, int z, const CellPart& part) {
    return clear(x, z, part.lo.y(), part.hi.y());  // keep walking while it passes clear
  });
  if (near)
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                    btTransform(btMatrix3x3::getIdentity(), to), const_cast<btCollisionObject*>(&co),
                                    co.getCollisionShape(), co.getWorldTransform(), cb);
}

bool TerrainRays::Placement(const btTransform& x, btVector3& scale, btVector3& offset) const {
  if (!Unturned(x)) return false;
  // Grid units to world: (g - origin) * scale, placed at the object.
  scale = scale_;
  offset = x.getOrigin() - origin_ * scale_;
  return true;
}

std::unique_ptr<MeshRays> MeshRays::For(const btCollisionShape& shape) {
  if (shape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
  auto& mesh = const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(shape));
  btOptimizedBvh* bvh = mesh.getOptimizedBvh();
  if (!bvh || !bvh->isQuantized() || !mesh.getMeshInterface()) return nullptr;
  const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
  if (nodes.size() == 0) return nullptr;
  // The walk covers the root's subtree: all the nodes built.
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count <= 0 || count > nodes.size()) return nullptr;
  std::vector<Leaf> leaves;
  leaves.reserve(static_cast<size_t>(count / 2 + 1));
  for (int i = 0; i < count; ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    if (!n.isLeafNode()) continue;
    Leaf leaf;
    leaf.part = n.getPartId();
    leaf.triangle = n.getTriangleIndex();
    std::copy(n.m_quantizedAabbMin, n.m_quantizedAabbMin + 3, leaf.qmin);
    std::copy(n.m_quantizedAabbMax, n.m_quantizedAabbMax + 3, leaf.qmax);
    if (!LeafTriangle(*mesh.getMeshInterface(), leaf.part, leaf.triangle, leaf.v)) return nullptr;
    leaves.push_back(leaf);
  }
  if (leaves.empty()) return nullptr;
  return std::make_unique<MeshRays>(*bvh, std::move(leaves));
}

std::unique_ptr<TerrainRays> TerrainRays::For(const btCollisionShape& shape, std::shared_ptr<const Heightfield> field) {
  if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE || !field || field->columns < 2 || field->rows < 2)
    return nullptr;
  const auto& terrain = static_cast<const btHeightfieldTerrainShape&>(shape);
  const btVector3& s = terrain.getLocalScaling();
  if (!(s.x() > 0 && s.y() > 0 && s.z() > 0) || terrain.getUpAxis() != 1) return nullptr;
  return std::make_unique<TerrainRays>(std::move(field), terrain);
}

}  // namespace vt::detail
