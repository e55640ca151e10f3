#include "platform/physics/narrowphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/physics/ray_grid.h"

namespace vt::detail {

namespace {

// Room for float rounding in the projections, in metres, on levels a few
// kilometres across: a triangle this near the limit still gets its GJK.
constexpr btScalar kSlack = 0.05f;

// The box's pose in the ground's space, for the tests that leave triangles
// out. Over ground that is not turned (every level's) it is the numbers of
// Bullet's product but for the sign of zero entries, without the products.
btTransform InGround(const btTransform& ground, const btTransform& box) {
  if (Unturned(ground)) return btTransform(box.getBasis(), box.getOrigin() - ground.getOrigin());
  return ground.inverse() * box;
}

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
    btPersistentManifold* manifold = triangles_.m_manifoldPtr;
    out->setPersistentManifold(manifold);
    manifold->setBodies(boxWrap->getCollisionObject(), groundWrap->getCollisionObject());
    const btTransform boxInGround = InGround(groundWrap->getWorldTransform(), boxWrap->getWorldTransform());
    btVector3 lo, hi;
    boxWrap->getCollisionShape()->getAabb(boxInGround, lo, hi);
    if (!Clear(lo, hi, *ground, *out)) {
      const btScalar margin = ground->getMargin();  // each triangle's
      triangles_.setTimeStepAndCounters(margin, info, boxWrap, groundWrap, out);
      // The manifold keeps points up to its breaking threshold apart (a
      // query for closest points adds its own allowance); triangles are
      // inflated by their margin.
      const btScalar reach =
          manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold + margin + kSlack;
      triangles_.Place(*static_cast<const btBoxShape*>(boxWrap->getCollisionShape()), boxInGround, reach);
      if (const auto* bound = static_cast<const GroundBound*>(ground->getUserPointer()))
        bound->Triangles(triangles_, triangles_.getAabbMin(), triangles_.getAabbMax(), near_);
      else
        ground->processAllTriangles(&triangles_, triangles_.getAabbMin(), triangles_.getAabbMax());
      triangles_.clearWrapperData();
    }
    out->refreshContactPoints();
  }

  // Whether a step of this algorithm would change nothing: the manifold is
  // empty and the box (at `boxWorld`, within world bounds `lo`-`hi`) is
  // clear of the ground.
  bool Quiet(const btCollisionShape& box, const btTransform& boxWorld, const btVector3& lo, const btVector3& hi,
             const btCollisionObjectWrapper& groundWrap, const btManifoldResult& out) const {
    if (triangles_.m_manifoldPtr->getNumContacts() != 0) return false;
    const auto& ground = static_cast<const btConcaveShape&>(*groundWrap.getCollisionShape());
    const btTransform& groundWorld = groundWrap.getWorldTransform();
    // Over ground that is not turned the box's world bounds, moved, are its
    // bounds there to a rounding, which the ground's bound leaves room for.
    if (Unturned(groundWorld)) return Clear(lo - groundWorld.getOrigin(), hi - groundWorld.getOrigin(), ground, out);
    btVector3 groundLo, groundHi;
    box.getAabb(InGround(groundWorld, boxWorld), groundLo, groundHi);
    return Clear(groundLo, groundHi, ground, out);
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
  // Whether the ground carries a bound and the box's bounds `lo`-`hi` in
  // the ground's space, widened as the triangle walk widens them by the
  // triangles' margin, lie above all of the ground beneath them: then the
  // walk would find no triangle.
  bool Clear(btVector3 lo, btVector3 hi, const btConcaveShape& ground, const btManifoldResult& out) const {
    const auto* bound = static_cast<const GroundBound*>(ground.getUserPointer());
    if (!bound) return false;
    const btScalar widen = ground.getMargin() + out.m_closestPointDistanceThreshold;
    const btVector3 extra(widen, widen, widen);
    hi += extra;
    lo -= extra;
    return bound->Below(lo, hi, span_);
  }

  BoxTriangles triangles_;
  MeshTriangles::Nearby near_;      // a triangle mesh's leaves near the box
  mutable GroundBound::Span span_;  // the ground's columns under the box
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

// The world bounds of the shapes the pairs test, kept from pair to pair and
// step to step: a body meets several shapes in a step and most of them stay
// where they are. An entry serves only the same object in the broadphase (an
// object the world rebuilds gets a new proxy there), the same shape and the
// same pose to the bit, and is worked out as the pair works it out, so it
// holds the same numbers. Entries are looked up by object, one place each; an
// entry in the way is replaced.
class WorldBounds {
 public:
  struct Entry {
    const btCollisionObject* object = nullptr;
    int proxy = -1;  // the object's broadphase proxy's unique id
    const btCollisionShape* shape = nullptr;
    btTransform world, local;  // the pose asked for: world * local
    btTransform pose;
    btVector3 lo, hi;
  };

  // The shape's bounds at world * local (and that pose).
  const Entry& Of(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& world,
                  const btTransform& local) {
    Entry& e = Find(object, shape, world, 0);
    if (!SameBits(e.local, local) || e.proxy < 0) {
      e.local = local;
      e.pose = world * local;
      shape.getAabb(e.pose, e.lo, e.hi);
      e.proxy = Proxy(object);
    }
    return e;
  }
  // The shape's bounds at `world`.
  const Entry& Of(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& world) {
    Entry& e = Find(object, shape, world, 1);
    if (e.proxy < 0) {
      shape.getAabb(world, e.lo, e.hi);
      e.proxy = Proxy(object);
    }
    return e;
  }

 private:
  static constexpr size_t kSlots = 64;  // even ones for poses with a local part, odd ones without
  static int Proxy(const btCollisionObject* object) {
    const btBroadphaseProxy* p = object->getBroadphaseHandle();
    return p ? p->m_uniqueId : -1;  // -1: never reused
  }
  // The object's entry, emptied (proxy -1) unless it holds this object, proxy, shape and pose.
  Entry& Find(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& world, size_t odd) {
    const auto p = reinterpret_cast<uintptr_t>(object);
    Entry& e = entries_[(((p >> 4) ^ (p >> 10)) & (kSlots - 2)) | odd];
    if (e.object != object || e.proxy != Proxy(object) || e.shape != &shape || !SameBits(e.world, world)) {
      e.object = object;
      e.shape = &shape;
      e.world = world;
      e.proxy = -1;
    }
    return e;
  }
  // Every byte alike (a fourth lane that differs only costs a recount).
  static bool SameBits(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  Entry entries_[kSlots];
};

// Bullet's compound algorithm, for a compound of one child (every body here is
// one: its collider, set off by the centre of mass) against a shape that is
// not a compound. Bullet walks the compound's tree of children and works out
// the child's pose and both shapes' bounds once for the child and once more
// for keeping its algorithm; here each is worked out once, from the same
// arithmetic, and every test, the child algorithm's making and freeing and the
// manifolds' refreshing come in Bullet's order, so the contacts and the
// manifolds' lifetimes (and with them the solver's order) are Bullet's. Any
// other compound, or a query for closest points, goes to Bullet's own step.
ATTRIBUTE_ALIGNED16(class) OneChildCompoundAlgorithm final : public btCompoundCollisionAlgorithm {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  OneChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool swapped, btManifoldArray& scratch,
                            WorldBounds& bounds)
      : btCompoundCollisionAlgorithm(ci, body0, body1, swapped), scratch_(scratch), bounds_(bounds) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    const btCollisionObjectWrapper* compoundWrap = m_isSwapped ? body1 : body0;
    const btCollisionObjectWrapper* otherWrap = m_isSwapped ? body0 : body1;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    const btDbvt* tree = compound->getDynamicAabbTree();
    if (compound->getNumChildShapes() != 1 || m_childCollisionAlgorithms.size() != 1 ||
        compound->getUpdateRevision() != m_compoundShapeRevision || !tree || !tree->m_root || !tree->m_root->isleaf() ||
        out->m_closestPointDistanceThreshold != 0 || compoundWrap->m_preTransform || gCompoundChildShapePairCallback) {
      btCompoundCollisionAlgorithm::processCollision(body0, body1, info, out);
      ground_ = m_childCollisionAlgorithms.size() == 1
                    ? dynamic_cast<BoxConcaveAlgorithm*>(m_childCollisionAlgorithms[0])
                    : nullptr;  // Bullet's step may have made or freed it
      return;
    }
    btCollisionAlgorithm*& child = m_childCollisionAlgorithms[0];
    const btCollisionShape* childShape = compound->getChildShape(0);
    const btCollisionShape* otherShape = otherWrap->getCollisionShape();
    const btTransform& compoundWorld = compoundWrap->getWorldTransform();

    // The points kept from the last step follow the bodies first.
    if (child) {
      scratch_.resize(0);
      child->getAllContactManifolds(scratch_);
      for (int m = 0; m < scratch_.size(); ++m)
        if (scratch_[m]->getNumContacts()) {
          out->setPersistentManifold(scratch_[m]);
          out->refreshContactPoints();
          out->setPersistentManifold(nullptr);
        }
      scratch_.resize(0);
    }

    // The bounds test in world space, which decides both whether the child
    // is processed (after the tree's test) and whether its algorithm is kept.
    bool overlap = false;
    const WorldBounds::Entry* childBounds = nullptr;
    auto testBounds = [&] {
      childBounds =
          &bounds_.Of(compoundWrap->getCollisionObject(), *childShape, compoundWorld, compound->getChildTransform(0));
      const WorldBounds::Entry& other =
          bounds_.Of(otherWrap->getCollisionObject(), *otherShape, otherWrap->getWorldTransform());
      overlap = TestAabbAgainstAabb2(childBounds->lo, childBounds->hi, other.lo, other.hi);
    };

    // A box over the ground with no contacts: processing it would change
    // nothing, so only whether its algorithm is kept is left to decide.
    bool quiet = false;
    if (child && ground_) {
      testBounds();
      quiet = ground_->Quiet(*childShape, childBounds->pose, childBounds->lo, childBounds->hi, *otherWrap, *out);
    }

    // The tree's test: the other shape's bounds in the compound's space
    // against the child's.
    bool inTree = false;
    if (!quiet) {
      btVector3 lo, hi;
      otherShape->getAabb(compoundWorld.inverse() * otherWrap->getWorldTransform(), lo, hi);
      inTree = Intersect(tree->m_root->volume, btDbvtVolume::FromMM(lo, hi));
    }

    if (inTree) {
      if (!childBounds) testBounds();
      if (overlap) {
        const btTransform childWorld = childBounds->pose;  // the entry may be replaced below
        btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(), childWorld,
                                           compound->getChildTransform(0), -1, 0);
        if (!child) {
          child = m_dispatcher->findAlgorithm(&childWrap, otherWrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
          ground_ = dynamic_cast<BoxConcaveAlgorithm*>(child);
        }
        const bool first = out->getBody0Internal() == compoundWrap->getCollisionObject();
        const btCollisionObjectWrapper* kept = first ? out->getBody0Wrap() : out->getBody1Wrap();
        if (first) {
          out->setBody0Wrap(&childWrap);
          out->setShapeIdentifiersA(-1, 0);
        } else {
          out->setBody1Wrap(&childWrap);
          out->setShapeIdentifiersB(-1, 0);
        }
        child->processCollision(&childWrap, otherWrap, info, out);
        if (first)
          out->setBody0Wrap(kept);
        else
          out->setBody1Wrap(kept);
      }
    }

    // A child no longer near the other shape loses its algorithm.
    if (child) {
      if (!childBounds) testBounds();
      if (!overlap) {
        child->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(child);
        child = nullptr;
        ground_ = nullptr;
      }
    }
  }

 private:
  btManifoldArray& scratch_;
  WorldBounds& bounds_;
  BoxConcaveAlgorithm* ground_ = nullptr;  // the child algorithm, when it is a box against the ground
};

}  // namespace

// What the compound algorithms share (they run one dispatch at a time).
struct PairScratch {
  btManifoldArray manifolds;  // those being refreshed
  WorldBounds bounds;
};

namespace {

struct OneChildCompoundCreate final : btCollisionAlgorithmCreateFunc {
  OneChildCompoundCreate(bool swapped, PairScratch& scratch) : scratch_(scratch) { m_swapped = swapped; }
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OneChildCompoundAlgorithm));
    return new (mem) OneChildCompoundAlgorithm(ci, body0, body1, m_swapped, scratch_.manifolds, scratch_.bounds);
  }
  PairScratch& scratch_;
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

GroundBound::~GroundBound() = default;

void GroundBound::Triangles(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi,
                            MeshTriangles::Nearby& near) const {
  if (!trianglesTried_) {
    mesh_ = MeshTriangles::For(ground_);
    if (!mesh_) terrain_ = TerrainTriangles::For(ground_);
    trianglesTried_ = true;
  }
  if (mesh_)
    mesh_->Process(callback, lo, hi, near);
  else if (terrain_)
    terrain_->Process(callback, lo, hi);
  else
    ground_.processAllTriangles(&callback, lo, hi);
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

void GroundBound::Stretch(int i, int j, int n, int axis, btScalar& lo, btScalar& hi) const {
  lo = i == 0 ? -BT_LARGE_FLOAT : lo_[axis] + btScalar(i) * cell_;
  hi = j == n - 1 ? BT_LARGE_FLOAT : lo_[axis] + btScalar(j) * cell_ + cell_;
}

bool GroundBound::Below(const btVector3& boxMin, const btVector3& boxMax, Span& last) const {
  if (!(boxMin.y() == boxMin.y())) return false;
  if (last.of != this ||
      !(boxMin.x() >= last.xlo && boxMax.x() <= last.xhi && boxMin.z() >= last.zlo && boxMax.z() <= last.zhi)) {
    const int x0 = Column(boxMin.x()), x1 = Column(boxMax.x()), z0 = Row(boxMin.z()), z1 = Row(boxMax.z());
    btScalar highest = -BT_LARGE_FLOAT;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        btScalar top = top_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
        if (top != top) top = Fill(x, z);
        highest = btMax(highest, top);
      }
    last.of = this;
    last.top = highest;
    Stretch(x0, x1, columns_, 0, last.xlo, last.xhi);
    Stretch(z0, z1, rows_, 2, last.zlo, last.zhi);
  }
  return last.top < boxMin.y();
}

int Narrowphase::AlgorithmSize() {
  return static_cast<int>(std::max(sizeof(BoxConcaveAlgorithm), sizeof(OneChildCompoundAlgorithm)));
}

Narrowphase::Narrowphase(btCollisionDispatcher& dispatcher)
    : boxConcave_(std::make_unique<BoxConcaveCreate>(false)),
      concaveBox_(std::make_unique<BoxConcaveCreate>(true)),
      scratch_(std::make_unique<PairScratch>()),
      compoundOther_(std::make_unique<OneChildCompoundCreate>(false, *scratch_)),
      otherCompound_(std::make_unique<OneChildCompoundCreate>(true, *scratch_)) {
  for (int ground : {TRIANGLE_MESH_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, ground, boxConcave_.get());
    dispatcher.registerCollisionCreateFunc(ground, BOX_SHAPE_PROXYTYPE, concaveBox_.get());
  }
  // Compound against compound keeps Bullet's own algorithm.
  for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
    if (btBroadphaseProxy::isCompound(other)) continue;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, compoundOther_.get());
    dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, otherCompound_.get());
  }
}

Narrowphase::~Narrowphase() = default;

}  // namespace vt::detail
