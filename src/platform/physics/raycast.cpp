// The Physics facade: ray casts, layers and world settings.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

constexpr float kLongestRay = 1e5f;

PhysicsWorld::Impl& W() { return PhysicsWorld::Current().impl(); }

// Whether a ray query with this layer mask and trigger rule looks at the
// object at all. A body's colliders may sit on other layers than the body,
// so a body is always looked at and its hits are tested by layer.
bool Queried(const ObjectRecord* rec, unsigned mask, bool triggers) {
  if (!rec) return false;
  if (rec->kind == ObjectKind::Trigger && !triggers) return false;
  return rec->kind == ObjectKind::Body || ((mask >> (rec->collider->go->layer() & 31)) & 1u);
}

// Collects the hits of one ray that pass the layer mask and trigger rule:
// the closest, or all of them.
class QueryRay final : public btCollisionWorld::RayResultCallback {
 public:
  struct Hit {
    float fraction;
    btVector3 normal;
    const btCollisionObject* co;
    ColliderRecord* collider;
  };

  QueryRay(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to, unsigned mask, bool triggers,
           bool all)
      : world_(w), from_(from), to_(to), mask_(mask), triggers_(triggers), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* rec = static_cast<ObjectRecord*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!Queried(rec, mask_, triggers_)) return false;
    btScalar f;
    btVector3 n;
    if (rec->box) {  // tested here, exactly; Bullet need not
      if (RayBox(*rec->co, from_, to_, f, n)) Record({f, n, rec->co, rec->collider});
      return false;
    }
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray that starts inside a collider does not see it.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    auto* rec = static_cast<ObjectRecord*>(r.m_collisionObject->getUserPointer());
    int part = rec->kind == ObjectKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = world_.ColliderOf(r.m_collisionObject, part);
    if (!c || !((mask_ >> (c->go->layer() & 31)) & 1u)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Record({r.m_hitFraction, n.normalized(), r.m_collisionObject, c});
    return m_closestHitFraction;
  }

  // Every hit (all), or the closest in `closest` (found).
  mutable std::vector<Hit> hits;
  mutable Hit closest{};
  mutable bool found = false;

 private:
  void Record(const Hit& h) const {
    if (all_) {
      hits.push_back(h);
      return;
    }
    if (found && closest.fraction <= h.fraction) return;
    auto* self = const_cast<QueryRay*>(this);
    self->m_closestHitFraction = h.fraction;
    self->m_collisionObject = h.co;
    closest = h;
    found = true;
  }

  const PhysicsWorld::Impl& world_;
  btVector3 from_, to_;
  unsigned mask_;
  bool triggers_;
  bool all_;
};

// Gathers the bounds that RayBoundsWithin reports, as the broadphase's tree
// walk meets them. The tree's leaves are padded: each object's own bounds
// decide, the same bounds that ray casts cull objects by.
class BoundsQuery final : public btBroadphaseAabbCallback {
 public:
  BoundsQuery(const btVector3& lo, const btVector3& hi, unsigned mask, bool triggers, std::vector<RayBounds>& out)
      : lo_(lo), hi_(hi), mask_(mask), triggers_(triggers), out_(out) {}

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* rec =
        static_cast<const ObjectRecord*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    // What a ray query passes over, this query passes over too.
    if (!Queried(rec, mask_, triggers_)) return true;
    if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo_, hi_)) return true;
    const BodyRecord* body = rec->kind == ObjectKind::Body ? rec->body : rec->collider->body;
    out_.push_back({FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax), body ? body->go : rec->collider->go});
    return true;
  }

 private:
  btVector3 lo_, hi_;
  unsigned mask_;
  bool triggers_;
  std::vector<RayBounds>& out_;
};

bool HitsTriggers(QueryTriggerInteraction q) {
  if (q == QueryTriggerInteraction::UseGlobal) return W().queriesHitTriggers;
  return q == QueryTriggerInteraction::Collide;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return transform ? transform->gameObject() : nullptr; }

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask, bool triggers,
                                 RaycastHit* hit, std::vector<RaycastHit>* all) {
  float len = glm::length(dir);
  if (!(len > 1e-9f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  Flush();
  Vec3 d = dir / len;
  float dist = std::min(maxDistance, kLongestRay);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  QueryRay ray(*this, from, to, mask, triggers, all != nullptr);
  // RaycastAll keeps Bullet's walk, whose order equally near hits keep.
  if (all)
    world->rayTest(from, to, ray);
  else
    RayTestScene(from, to, ray, triggers);
  ++rays;
  rayHits += ray.found || !ray.hits.empty();
  auto fill = [&](const QueryRay::Hit& h) {
    RaycastHit out;
    out.distance = h.fraction * dist;
    out.point = origin + d * out.distance;
    out.normal = FromBt(h.normal);
    out.collider = h.collider->component;
    out.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    out.transform = out.rigidbody ? &out.rigidbody->transform() : &h.collider->go->transform();
    return out;
  };
  if (!all) {
    if (ray.found && hit) *hit = fill(ray.closest);
    return ray.found;
  }
  std::stable_sort(ray.hits.begin(), ray.hits.end(),
                   [](const QueryRay::Hit& a, const QueryRay::Hit& b) { return a.fraction < b.fraction; });
  for (auto& h : ray.hits) all->push_back(fill(h));
  if (hit && !ray.hits.empty()) *hit = fill(ray.hits.front());
  return !ray.hits.empty();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
  return W().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), &hit, nullptr);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return W().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), &hit, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            unsigned layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  W().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), nullptr, &out);
  return out;
}

bool Physics::RayBoundsWithin(const Vec3& lo, const Vec3& hi, unsigned layerMask, QueryTriggerInteraction triggers,
                              std::vector<RayBounds>& out) {
  if (PhysicsWorld::RayChangesPending()) return false;
  BoundsQuery query(ToBt(lo), ToBt(hi), layerMask, HitsTriggers(triggers), out);
  W().broadphase->aabbTest(ToBt(lo), ToBt(hi), query);
  return true;
}

bool PhysicsWorld::RayMeetsStaticBox(const GameObject& obj, const Vec3& origin, const Vec3& direction,
                                     float maxDistance, float& distance, unsigned layerMask,
                                     QueryTriggerInteraction triggers) {
  // The cast applies pending changes first, and refuses what Impl::Raycast refuses.
  if (RayChangesPending()) return false;
  const float len = glm::length(direction);
  if (!(len > 1e-9f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  // The cast's own segment, worked out as Impl::Raycast does: its box test
  // below is then the one the cast makes, and the fraction the same.
  const Vec3 d = direction / len;
  const float dist = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  const bool withTriggers = HitsTriggers(triggers);
  bool met = false;
  btScalar nearest = 0;
  for (const auto& comp : obj.components()) {
    // Only box colliders are built as box shapes (the kind is final).
    if (comp->typeKey() != Component::TypeKey<BoxCollider>()) continue;
    const ColliderRecord* c = static_cast<const BoxCollider&>(*comp).core().link_.get();
    // Static colliders only: their objects sit in the ray index, which hands
    // every object whose bounds the segment crosses to the cast.
    if (!c || c->body || !c->object || !c->object->getBroadphaseHandle()) continue;
    const ObjectRecord& rec = c->objectRecord;
    if (!rec.box || !Queried(&rec, layerMask, withTriggers)) continue;
    btScalar f;
    btVector3 n;
    if (RayBox(*rec.co, from, to, f, n) && (!met || f < nearest)) {
      nearest = f;
      met = true;
    }
  }
  if (met) distance = nearest * dist;
  return met;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  PhysicsWorld::Impl& w = W();
  bool collide = !ignore;
  if (w.LayersCollide(a, b) == collide) return;
  auto set = [&w, collide](int x, int y) {
    if (collide)
      w.matrix[static_cast<size_t>(x)] |= 1u << y;
    else
      w.matrix[static_cast<size_t>(x)] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Pairs are filtered when Bullet first finds them: re-add what is on the two layers.
  for (auto& body : w.bodies)
    if (body->built && (body->objectRecord.layer == a || body->objectRecord.layer == b)) {
      w.RemoveFromWorld(body.get());
      w.AddToWorld(body.get());
    }
  for (auto& c : w.colliders)
    if (c->object && !c->body && (c->objectRecord.layer == a || c->objectRecord.layer == b)) {
      w.world->removeCollisionObject(c->object.get());
      w.world->addCollisionObject(c->object.get(), 1, -1);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return !W().LayersCollide(a, b);
}

Vec3 Physics::gravity() { return W().gravity; }

void Physics::SetGravity(const Vec3& g) {
  PhysicsWorld::Impl& w = W();
  w.gravity = g;
  w.world->setGravity(ToBt(g));
  for (auto& b : w.bodies) {
    w.ApplyGravity(b.get());
    if (b->built) b->body->activate(true);
  }
}

bool Physics::queriesHitTriggers() { return W().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) { W().queriesHitTriggers = hit; }

void Physics::SyncTransforms() { PhysicsWorld::Current().Sync(); }

Component* Physics::GetCollider(const GameObject& obj) {
  for (auto& c : obj.components())
    if (!c->destroyPending() && GetColliderCore(*c)) return c.get();
  return nullptr;
}

}  // namespace vt
