#include "platform/physics/narrowphase.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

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

// Room above the highest point of the ground, for rounding.
constexpr btScalar kBoundSlack = 1e-3f;

// Columns about 4 m wide, and no more than 256 a side.
btScalar BoundCell(const btVector3& lo, const btVector3& hi) {
  return std::max({btScalar(4), (hi.x() - lo.x()) / 256, (hi.z() - lo.z()) / 256});
}

}  // namespace

GroundBound::GroundBound(const btVector3& lo, const btVector3& hi, btScalar cell) : lo_(lo), inverseCell_(1 / cell) {
  columns_ = std::max(1, static_cast<int>((hi.x() - lo.x()) * inverseCell_) + 1);
  rows_ = std::max(1, static_cast<int>((hi.z() - lo.z()) * inverseCell_) + 1);
  top_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), -BT_LARGE_FLOAT);
}

std::unique_ptr<GroundBound> GroundBound::Of(const btBvhTriangleMeshShape& mesh) {
  struct Collect final : btInternalTriangleIndexCallback {
    GroundBound* bound = nullptr;
    void internalProcessTriangleIndex(btVector3* t, int, int) override {
      bound->Raise(bound->Column(btMin(t[0].x(), btMin(t[1].x(), t[2].x()))),
                   bound->Column(btMax(t[0].x(), btMax(t[1].x(), t[2].x()))),
                   bound->Row(btMin(t[0].z(), btMin(t[1].z(), t[2].z()))),
                   bound->Row(btMax(t[0].z(), btMax(t[1].z(), t[2].z()))), btMax(t[0].y(), btMax(t[1].y(), t[2].y())));
    }
  } collect;
  const btVector3 lo = mesh.getLocalAabbMin(), hi = mesh.getLocalAabbMax();
  auto bound = std::unique_ptr<GroundBound>(new GroundBound(lo, hi, BoundCell(lo, hi)));
  collect.bound = bound.get();
  mesh.getMeshInterface()->InternalProcessAllTriangles(&collect, lo, hi);
  bound->AddSlack();
  return bound;
}

std::unique_ptr<GroundBound> GroundBound::Of(const btHeightfieldTerrainShape& field, int columns, int rows) {
  btVector3 lo, hi;
  field.getAabb(btTransform::getIdentity(), lo, hi);
  // No narrower than the field's own cells, so that each of those raises at
  // most two by two of these.
  const btScalar spacing = std::max((hi.x() - lo.x()) / btScalar(std::max(1, columns - 1)),
                                    (hi.z() - lo.z()) / btScalar(std::max(1, rows - 1)));
  auto bound = std::unique_ptr<GroundBound>(new GroundBound(lo, hi, std::max(BoundCell(lo, hi), spacing)));
  struct Point {
    btScalar y;
    int column, row;  // in the bound's grid
  };
  std::vector<Point> points(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x) {
      btVector3 v;
      field.getVertex(x, z, v);
      points[static_cast<size_t>(z) * static_cast<size_t>(columns) + static_cast<size_t>(x)] = {
          v.y(), bound->Column(v.x()), bound->Row(v.z())};
    }
  for (int z = 0; z + 1 < rows; ++z)
    for (int x = 0; x + 1 < columns; ++x) {
      // Both triangles of the cell lie within its four corners' bounds.
      const Point* a = &points[static_cast<size_t>(z) * static_cast<size_t>(columns) + static_cast<size_t>(x)];
      const Point *b = a + 1, *c = a + columns, *d = c + 1;
      bound->Raise(std::min(std::min(a->column, b->column), std::min(c->column, d->column)),
                   std::max(std::max(a->column, b->column), std::max(c->column, d->column)),
                   std::min(std::min(a->row, b->row), std::min(c->row, d->row)),
                   std::max(std::max(a->row, b->row), std::max(c->row, d->row)),
                   std::max(std::max(a->y, b->y), std::max(c->y, d->y)));
    }
  bound->AddSlack();
  return bound;
}

// The grid cell of a coordinate, clamped to the grid (and 0 for no number).
// Rounding is the same for the ground's points and for a box's bounds, and
// never out of order, so a box that overlaps a triangle shares a cell with it.
int GroundBound::Index(btScalar v, btScalar lo, int n) const {
  const btScalar f = (v - lo) * inverseCell_;
  if (!(f > 0)) return 0;
  return f >= btScalar(n - 1) ? n - 1 : static_cast<int>(f);
}

void GroundBound::Raise(int x0, int x1, int z0, int z1, btScalar top) {
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      btScalar& t = top_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
      t = std::max(t, top);
    }
}

void GroundBound::AddSlack() {
  for (btScalar& t : top_)
    if (t > -BT_LARGE_FLOAT) t += kBoundSlack * (1 + btFabs(t));
}

bool GroundBound::Below(const btVector3& boxMin, const btVector3& boxMax) const {
  const int x0 = Column(boxMin.x()), x1 = Column(boxMax.x()), z0 = Row(boxMin.z()), z1 = Row(boxMax.z());
  if (!(boxMin.y() == boxMin.y())) return false;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      if (top_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)] >= boxMin.y())
        return false;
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
