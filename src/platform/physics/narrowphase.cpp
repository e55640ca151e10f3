#include "platform/physics/narrowphase.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::detail {

namespace {

// Room for float rounding in the projections, in metres, on levels a few
// kilometres across: a triangle this near the limit still gets its GJK.
constexpr btScalar kSlack = 0.05f;

// Bullet's per-triangle step (bounds test, then GJK into the manifold),
// behind a test of the triangle against the box itself.
ATTRIBUTE_ALIGNED16(class) BoxTriangles final : public btConvexTriangleCallback {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  using btConvexTriangleCallback::btConvexTriangleCallback;

  // The box in the triangles' space, and how far from it a triangle may lie
  // and still give a point that the manifold keeps.
  void Place(const btBoxShape& box, const btTransform& boxInTriangles, btScalar reach) {
    for (int i = 0; i < 3; ++i) axis_[i] = boxInTriangles.getBasis().getColumn(i);
    center_ = boxInTriangles.getOrigin();
    half_ = box.getHalfExtentsWithMargin();
    reach_ = reach;
  }

  void processTriangle(btVector3 * triangle, int partId, int triangleIndex) override {
    if (Apart(triangle)) return;
    btConvexTriangleCallback::processTriangle(triangle, partId, triangleIndex);
  }

 private:
  // Whether the triangle lies more than reach_ from the box along one of the
  // box's axes or the triangle's normal. The gap along any axis is at most
  // the distance between the shapes, which is at most what GJK reports.
  bool Apart(const btVector3* triangle) const {
    const btVector3 p[3] = {triangle[0] - center_, triangle[1] - center_, triangle[2] - center_};
    auto apart = [&p](const btVector3& axis, btScalar radius, btScalar reach) {
      btScalar a = axis.dot(p[0]), b = axis.dot(p[1]), c = axis.dot(p[2]);
      return btMin(a, btMin(b, c)) > radius + reach || btMax(a, btMax(b, c)) < -radius - reach;
    };
    for (int i = 0; i < 3; ++i)
      if (apart(axis_[i], half_[i], reach_)) return true;
    // Not unit length: the box's radius and the reach scale with it.
    btVector3 n = (p[1] - p[0]).cross(p[2] - p[0]);
    btScalar radius =
        half_[0] * btFabs(n.dot(axis_[0])) + half_[1] * btFabs(n.dot(axis_[1])) + half_[2] * btFabs(n.dot(axis_[2]));
    return apart(n, radius, reach_ * n.length());
  }

  btVector3 axis_[3], center_, half_;
  btScalar reach_ = 0;
};

// Bullet's convex-versus-concave algorithm for a box, step for step, with the
// triangle callback above.
ATTRIBUTE_ALIGNED16(class) BoxConcaveAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  BoxConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, body0, body1),
        triangles_(ci.m_dispatcher1, body0, body1, swapped),
        swapped_(swapped) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* groundWrap = swapped_ ? body0 : body1;
    const auto* ground = static_cast<const btConcaveShape*>(groundWrap->getCollisionShape());
    const btScalar margin = ground->getMargin();  // each triangle's
    btPersistentManifold* manifold = triangles_.m_manifoldPtr;
    out->setPersistentManifold(manifold);
    triangles_.setTimeStepAndCounters(margin, info, boxWrap, groundWrap, out);
    manifold->setBodies(boxWrap->getCollisionObject(), groundWrap->getCollisionObject());
    // The manifold keeps points up to its breaking threshold apart (a query
    // for closest points adds its own allowance); triangles are inflated by
    // their margin.
    const btScalar reach =
        manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold + margin + kSlack;
    const auto* bound = static_cast<const GroundBound*>(ground->getUserPointer());
    if (!bound || !bound->Below(triangles_.getAabbMin(), triangles_.getAabbMax())) {
      triangles_.Place(*static_cast<const btBoxShape*>(boxWrap->getCollisionShape()),
                       groundWrap->getWorldTransform().inverse() * boxWrap->getWorldTransform(), reach);
      ground->processAllTriangles(&triangles_, triangles_.getAabbMin(), triangles_.getAabbMax());
    }
    out->refreshContactPoints();
    triangles_.clearWrapperData();
  }

  // Asked only by continuous dispatch; the world dispatches discretely.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*)
      override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray & manifolds) override {
    if (triangles_.m_manifoldPtr) manifolds.push_back(triangles_.m_manifoldPtr);
  }

 private:
  BoxTriangles triangles_;
  bool swapped_;
};

struct BoxConcaveCreate final : btCollisionAlgorithmCreateFunc {
  explicit BoxConcaveCreate(bool swapped) { m_swapped = swapped; }
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxConcaveAlgorithm));
    return new (mem) BoxConcaveAlgorithm(ci, body0, body1, m_swapped);
  }
};

// Rounding room around a column and above its highest point.
btScalar Room(btScalar v) { return btScalar(1e-3) + btScalar(1e-5) * btFabs(v); }

}  // namespace

GroundBound::GroundBound(const btConcaveShape& ground) : ground_(ground) {
  ground.getAabb(btTransform::getIdentity(), lo_, hi_);
  cell_ = std::max({btScalar(4), (hi_.x() - lo_.x()) / 256, (hi_.z() - lo_.z()) / 256});
  inverseCell_ = 1 / cell_;
  columns_ = std::max(1, static_cast<int>((hi_.x() - lo_.x()) * inverseCell_) + 1);
  rows_ = std::max(1, static_cast<int>((hi_.z() - lo_.z()) * inverseCell_) + 1);
  top_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), std::numeric_limits<btScalar>::quiet_NaN());
}

int GroundBound::Index(btScalar v, btScalar lo, int n) const {
  const btScalar f = (v - lo) * inverseCell_;
  if (!(f > 0)) return 0;
  return f >= btScalar(n - 1) ? n - 1 : static_cast<int>(f);
}

btScalar GroundBound::Fill(int x, int z) const {
  // The cell's column, a little wider, and out to the ground's edge at the
  // grid's edge (where the cells take in every coordinate beyond). The shape
  // walks at least the triangles that reach into it.
  auto edges = [this](int i, int n, int axis, btScalar& lo, btScalar& hi) {
    lo = lo_[axis] + btScalar(i) * cell_;
    hi = lo + cell_;
    lo = i == 0 ? lo_[axis] - 1 : lo - Room(lo);
    hi = i == n - 1 ? hi_[axis] + 1 : hi + Room(hi);
  };
  struct Highest final : btTriangleCallback {
    btVector3 lo, hi;
    btScalar y = -BT_LARGE_FLOAT;
    void processTriangle(btVector3* t, int, int) override {
      for (int axis : {0, 2})
        if (btMin(t[0][axis], btMin(t[1][axis], t[2][axis])) > hi[axis] ||
            btMax(t[0][axis], btMax(t[1][axis], t[2][axis])) < lo[axis])
          return;
      y = btMax(y, btMax(t[0].y(), btMax(t[1].y(), t[2].y())));
    }
  } highest;
  highest.lo.setValue(0, lo_.y() - 1, 0);
  highest.hi.setValue(0, hi_.y() + 1, 0);
  edges(x, columns_, 0, highest.lo[0], highest.hi[0]);
  edges(z, rows_, 2, highest.lo[2], highest.hi[2]);
  ground_.processAllTriangles(&highest, highest.lo, highest.hi);
  btScalar& top = top_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
  top = highest.y + Room(highest.y);
  return top;
}

bool GroundBound::Below(const btVector3& boxMin, const btVector3& boxMax) const {
  if (!(boxMin.y() == boxMin.y())) return false;
  const int x0 = Column(boxMin.x()), x1 = Column(boxMax.x()), z0 = Row(boxMin.z()), z1 = Row(boxMax.z());
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      btScalar top = top_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
      if (top != top) top = Fill(x, z);
      if (top >= boxMin.y()) return false;
    }
  return true;
}

int Narrowphase::AlgorithmSize() { return static_cast<int>(sizeof(BoxConcaveAlgorithm)); }

Narrowphase::Narrowphase(btCollisionDispatcher& dispatcher)
    : boxConcave_(std::make_unique<BoxConcaveCreate>(false)), concaveBox_(std::make_unique<BoxConcaveCreate>(true)) {
  for (int ground : {TRIANGLE_MESH_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, ground, boxConcave_.get());
    dispatcher.registerCollisionCreateFunc(ground, BOX_SHAPE_PROXYTYPE, concaveBox_.get());
  }
}

Narrowphase::~Narrowphase() = default;

}  // namespace vt::detail
