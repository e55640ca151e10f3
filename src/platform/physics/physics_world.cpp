/*
 * Drives Bullet for one engine: a fixed step takes in game changes, advances the dynamics world,
 * writes poses back and turns touching pairs into queued events. Contacts come from Bullet's
 * manifolds as a list sorted by pair key, merged with the previous step's list to find what began,
 * went on or ended. DeliverPhysicsEvents later hands the queue to the engine, outside the step.
 * WriteBack, Render and EndFrame each record the transform's change stamp after their own writes,
 * so a differing stamp means game code moved the object. Render's interpolated poses stand only
 * until EndFrame.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

// The world last looked up, and its engine: ray casts ask for it many times a
// step, and a subsystem lookup by type is slow. Cleared when that world goes.
PhysicsWorld* g_lastWorld = nullptr;
Engine* g_lastEngine = nullptr;

// Contact points closer than this count as touching.
constexpr float kTouching = 0.01f;

// Which pairs of collision objects Bullet looks at: the layer matrix, never a
// body against itself, solid pairs only when one side moves by physics, and
// trigger pairs only when one side belongs to a body.
class LayerFilter final : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const PhysicsWorld::Impl& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* r0 = static_cast<ObjectRecord*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* r1 = static_cast<ObjectRecord*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!r0 || !r1) return false;
    // A trigger riding on a body carries that body in its record, so this also keeps it from
    // reporting its own carrier.
    if (r0->body && r0->body == r1->body) return false;
    if (!w_.LayersCollide(r0->layer, r1->layer)) return false;
    bool t0 = r0->kind == ObjectKind::Trigger, t1 = r1->kind == ObjectKind::Trigger;
    // Two kinematic bodies, or a kinematic one and a static collider, make no pair and so never
    // give a collision event.
    if (!t0 && !t1) return r0->dynamic() || r1->dynamic();
    // Any body will do here, kinematic ones included; two triggers without bodies never see each
    // other.
    return r0->body || r1->body;
  }

 private:
  const PhysicsWorld::Impl& w_;
};

}  // namespace

// True only for the solid object of a body: a trigger riding on a moving body is not dynamic.
bool ObjectRecord::dynamic() const { return kind == ObjectKind::Body && body && !body->rb->isKinematic(); }

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  // Bullet's default pools (4,096 contact manifolds and as many pair
  // algorithms, 4.4 MB) are written through when made, page by page, which a
  // race's start pays for. A race keeps fewer than a hundred (62 at most on
  // levels 10 and 15 with their traffic), and past a pool's end Bullet
  // allocates each one by itself.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  // Pool slots have one fixed size, so they must be big enough for the narrowphase's own
  // algorithms too.
  pools.m_customCollisionAlgorithmMaxElementSize = Narrowphase::AlgorithmSize();
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  narrowphase = std::make_unique<Narrowphase>(*dispatcher);
  broadphase = std::make_unique<CountingBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  auto dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->SetNoAdditionalDamping(true);  // RebuildBody makes every body without it
  world = std::move(dynamics);
  world->setGravity(ToBt(gravity));
  filter = std::make_unique<LayerFilter>(*this);
  // Bullet keeps just the pointer, so the filter must stay alive as long as the pair cache may ask
  // it.
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  matrix.fill(0xffffffffu);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) DestroyBodyObjects(b.get());
  for (auto& c : colliders) RemoveColliderObject(c.get());
  // The world holds plain pointers to the dispatcher, broadphase, solver and configuration, so it
  // goes before them, and after the objects have been taken out of it.
  world.reset();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  engine.time().fixedDeltaTime = kFixedStep;
}

PhysicsWorld::~PhysicsWorld() {
  if (g_lastWorld == this) {
    g_lastWorld = nullptr;
    g_lastEngine = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (&engine == g_lastEngine && g_lastWorld) return *g_lastWorld;
  PhysicsWorld* w = engine.Get<PhysicsWorld>();
  if (!w) w = &engine.AddSubsystem<PhysicsWorld>(engine);
  g_lastWorld = w;
  g_lastEngine = &engine;
  return *w;
}

PhysicsWorld& PhysicsWorld::Current() { return Of(*Engine::Current()); }

void PhysicsWorld::Sync() {
  impl_->Flush();
  impl_->SyncTransforms();
}

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& w = *impl_;
  w.Flush();
  w.SyncTransforms();
  // Taken after SyncTransforms, so a body teleported by game code is interpolated from its new
  // place instead of gliding there from the old one.
  for (auto& b : w.bodies)
    if (b->built && b->rb->interpolation() == RigidbodyInterpolation::Interpolate)
      b->previous = b->body->getWorldTransform();
  w.ApplyDrag(dt);
  for (auto& b : w.bodies)
    if (b->vehicle) w.UpdateWheels(b.get(), dt);
  // With zero substeps Bullet advances by exactly dt in one go and keeps no time accumulator of
  // its own; the engine's accumulator decides how many steps run.
  w.world->stepSimulation(dt, 0);
  w.WriteBack();
  // Moved on before CollectContacts, so the times noted for parted pairs and the repeat window are
  // both measured at the end of the step.
  w.time += dt;
  w.CollectContacts();
  ++w.steps;
  w.RebuildRestingTree();
}

void PhysicsWorld::Impl::RebuildRestingTree() {
  // Bullet moves an object that has kept still for two steps into the resting
  // tree; objects moved by hand every step would keep it stale, so it is also
  // rebuilt once a second while they do.
  constexpr long long kSettle = 3, kAtMost = 60;
  // Say the tree has been stale since step 100. If the last change was also at 100, it is rebuilt
  // at step 103; if changes keep coming every step, the first test never passes and the second
  // forces it at step 160.
  if (!restingTreeStale || (steps - staticsChangedAt < kSettle && steps - staleSince < kAtMost)) return;
  broadphase->OptimizeResting();
  restingTreeStale = false;
}

void PhysicsWorld::Impl::ApplyDrag(float dt) {
  for (auto& b : bodies) {
    if (!b->built || b->rb->isKinematic() || !b->body->isActive()) continue;
    float d = b->rb->drag(), ad = b->rb->angularDrag();
    // Dividing by 1 + d * dt slows a body but can never turn it round, however large the drag. At
    // 60 steps a second, drag 3 keeps 1 / 1.05, about 95%, of the speed, and drag 600 keeps 1 /
    // 11, where multiplying by 1 - d * dt would give -9.
    if (d > 0) b->body->setLinearVelocity(b->body->getLinearVelocity() * (1.f / (1.f + d * dt)));
    if (ad > 0) b->body->setAngularVelocity(b->body->getAngularVelocity() * (1.f / (1.f + ad * dt)));
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyRecord* b = bp.get();
    if (!b->built) continue;
    Transform& t = b->go->transform();
    if (b->rb->isKinematic()) {
      // A kinematic body follows its transform, so it is written only when a target was set for
      // this step. The target is used once; without a new one the transform is left alone.
      if (!b->hasTarget) continue;
      b->hasTarget = false;
      t.setPosition(b->targetPos);
      t.setRotation(b->targetRot);
    } else {
      if (!b->body->isActive()) continue;
      const btTransform& x = b->body->getWorldTransform();
      Quat rot = FromBt(x.getRotation());
      // Bullet's origin is the centre of mass, so the scaled and turned offset is taken off to get
      // the object's position. With com (0, -0.5, 0), scale 2 and no turn, a body at height 4 puts
      // the object at 4 - (-1) = 5.
      Vec3 pos = FromBt(x.getOrigin()) - rot * (b->com * b->go->transform().lossyScale());
      t.setPosition(pos);
      t.setRotation(rot);
    }
    // Read back from the transform rather than kept from above, so EndFrame restores what the
    // transform really held. The stamp must be taken after both writes, or they would look like a
    // move by game code.
    b->physicsPos = t.position();
    b->physicsRot = t.rotation();
    b->syncedStamp = t.worldChangeStamp();
    MoveTriggers(b);
  }
}

ColliderRecord* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* co, int part) const {
  auto* rec = static_cast<ObjectRecord*>(co->getUserPointer());
  if (!rec) return nullptr;
  if (rec->kind != ObjectKind::Body) return rec->collider;
  BodyRecord* b = rec->body;
  if (!b || b->solids.empty()) return nullptr;
  // The solids are indexed by the child number Bullet reports, so their order must match the
  // children of the body's compound shape. A part of -1 or out of range falls back to the first
  // solid.
  if (part >= 0 && part < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(part)];
  return b->solids.front();
}

void PhysicsWorld::Impl::CollectContacts() {
  std::vector<SeenContact>& now = seenScratch;
  now.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    bool touching = false;
    // Bullet keeps manifolds for pairs that are merely near, so having one is not enough: a point
    // must be closer than kTouching.
    for (int j = 0; j < pts && !touching; ++j) touching = m->getContactPoint(j).getDistance() < kTouching;
    if (!touching) continue;
    auto* a = static_cast<ObjectRecord*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<ObjectRecord*>(m->getBody1()->getUserPointer());
    if (!a || !b) continue;
    // The smaller id goes in the high half, so ids 7 and 2 give the same key whichever side Bullet
    // lists first. Ids have to fit 32 bits for keys to stay distinct. Sorting by id rather than
    // address keeps the event order the same from run to run.
    uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
    bool trigger = a->kind == ObjectKind::Trigger || b->kind == ObjectKind::Trigger;
    now.push_back({{(lo << 32) | hi, a, b, trigger, nullptr, nullptr}, m});
  }
  // A pair can own several manifolds. The stable sort keeps them in the dispatcher's order, so the
  // first touching one stands for the pair and the others' impulses are not counted.
  std::stable_sort(now.begin(), now.end(),
                   [](const SeenContact& x, const SeenContact& y) { return x.c.key < y.c.key; });
  now.erase(std::unique(now.begin(), now.end(),
                        [](const SeenContact& x, const SeenContact& y) { return x.c.key == y.c.key; }),
            now.end());

  // Pairs parted longer ago than the repeat window are new collisions when they touch again.
  std::erase_if(parted, [this](const PartedPair& q) { return time - q.at > collisionRule.repeatSeconds; });
  std::vector<Contact>& next = contactScratch;
  next.clear();
  size_t p = 0;
  // Both lists are sorted by key, so one pass is enough: with keys 3, 5 before and 5, 8 now, 3
  // ends, 5 goes on and 8 begins.
  for (auto& s : now) {
    while (p < contacts.size() && contacts[p].key < s.c.key) EndContact(contacts[p++]);
    if (p < contacts.size() && contacts[p].key == s.c.key) {
      // The old entry is carried on, not the fresh one, because it holds the objects named at the
      // start and whether the collision was reported. A contact that began too softly is tried
      // again every step until it is hard enough.
      Contact& c = contacts[p++];
      if (!c.trigger && !c.reported) ReportIfCollision(c, s.m);
      next.push_back(c);
      continue;
    }
    Contact c = s.c;
    BeginContact(c, s.m);
    next.push_back(c);
  }
  while (p < contacts.size()) EndContact(contacts[p++]);
  contacts.swap(next);
}

void PhysicsWorld::Impl::BeginContact(Contact& c, btPersistentManifold* m) {
  // The first touching point names the colliders of compound bodies.
  const btManifoldPoint* first = nullptr;
  // CollectContacts passes only manifolds with a touching point, so this search finds one; the
  // lines below use it without a check.
  for (int j = 0; j < m->getNumContacts() && !first; ++j)
    if (m->getContactPoint(j).getDistance() < kTouching) first = &m->getContactPoint(j);
  ColliderRecord* ca = ColliderOf(c.a->co, c.a->kind == ObjectKind::Body ? first->m_index0 : -1);
  ColliderRecord* cb = ColliderOf(c.b->co, c.b->kind == ObjectKind::Body ? first->m_index1 : -1);
  c.objA = ca ? ca->go : c.a->owner;
  c.objB = cb ? cb->go : c.b->owner;
  if (c.trigger) {
    QueueEnter(c, m);
    return;
  }
  // A pair that parted within the repeat window takes up its old state, so a bouncing body is not
  // reported twice. With a window of 0.5 s, a pair parted at 10.0 and touching at 10.3 goes on as
  // the same collision; at 10.6 it has been forgotten and counts as new.
  auto again = std::find_if(parted.begin(), parted.end(), [&c](const PartedPair& q) { return q.key == c.key; });
  if (again != parted.end()) {
    c.reported = again->reported;
    parted.erase(again);
  }
  if (!c.reported) ReportIfCollision(c, m);
}

void PhysicsWorld::Impl::ReportIfCollision(Contact& c, btPersistentManifold* m) {
  if (collisionRule.speedChange > 0) {
    float impulse = 0;
    for (int j = 0; j < m->getNumContacts(); ++j)
      if (m->getContactPoint(j).getDistance() < kTouching) impulse += m->getContactPoint(j).getAppliedImpulse();
    float lightest = 0;
    // Impulse over mass is change of speed, so the lightest dynamic side is the one that feels
    // most. With speedChange 2 and masses 1000 and 200, the touching points must add up to an
    // impulse of 400. Kinematic and static sides have no say.
    for (const ObjectRecord* r : {c.a, c.b})
      if (r->dynamic()) lightest = lightest > 0 ? std::min(lightest, r->body->rb->mass()) : r->body->rb->mass();
    if (lightest <= 0 || impulse < collisionRule.speedChange * lightest) return;
  }
  c.reported = true;
  QueueEnter(c, m);
}

void PhysicsWorld::Impl::EndContact(const Contact& c) {
  if (c.trigger)
    QueueExit(c);
  else if (collisionRule.repeatSeconds > 0)
    parted.push_back({c.key, time, c.reported});
}

void PhysicsWorld::Impl::QueueEnter(Contact& c, btPersistentManifold* m) {
  const btManifoldPoint* first = nullptr;
  Vec3 point{0};
  int touching = 0;
  float impulse = 0;
  for (int j = 0; j < m->getNumContacts(); ++j) {
    const btManifoldPoint& pt = m->getContactPoint(j);
    if (pt.getDistance() >= kTouching) continue;
    if (!first) first = &pt;
    point += FromBt(pt.getPositionWorldOnB());
    impulse += pt.getAppliedImpulse();
    ++touching;
  }
  if (c.trigger) {
    // A trigger event goes to the collider's own object and, if that is a different one, to its
    // body's object as well, so one pair can queue up to four events. Both are told of the other
    // side's collider object, not its body.
    auto send = [this](GameObject* target, GameObject* bodyObj, GameObject* other) {
      events.push_back({PendingEvent::TriggerEnter, target, other, {}});
      if (bodyObj && bodyObj != target) events.push_back({PendingEvent::TriggerEnter, bodyObj, other, {}});
    };
    send(c.objA, c.a->body ? c.a->body->go : nullptr, c.objB);
    send(c.objB, c.b->body ? c.b->body->go : nullptr, c.objA);
    return;
  }
  // Unlike trigger events, a collision goes once to each side, to the body's object even when a
  // child's collider was hit.
  GameObject* sideA = c.a->kind == ObjectKind::Body ? c.a->body->go : c.objA;
  GameObject* sideB = c.b->kind == ObjectKind::Body ? c.b->body->go : c.objB;
  auto velocity = [](ObjectRecord* r) {
    // Read after Bullet has stepped, so these are speeds after the solver's response, of the
    // centre of mass and without spin.
    return r->kind == ObjectKind::Body ? FromBt(r->body->body->getLinearVelocity()) : Vec3(0);
  };
  Vec3 n = FromBt(first->m_normalWorldOnB);  // from B towards A
  Collision forA{sideB, point / float(touching), n, velocity(c.a) - velocity(c.b), impulse};
  Collision forB{sideA, point / float(touching), -n, velocity(c.b) - velocity(c.a), impulse};
  events.push_back({PendingEvent::CollisionEnter, sideA, nullptr, forA});
  events.push_back({PendingEvent::CollisionEnter, sideB, nullptr, forB});
}

void PhysicsWorld::Impl::QueueExit(const Contact& c) {
  if (!c.trigger || !c.objA || !c.objB) return;
  auto send = [this](GameObject* target, GameObject* bodyObj, GameObject* other) {
    events.push_back({PendingEvent::TriggerExit, target, other, {}});
    if (bodyObj && bodyObj != target) events.push_back({PendingEvent::TriggerExit, bodyObj, other, {}});
  };
  send(c.objA, c.a->body ? c.a->body->go : nullptr, c.objB);
  send(c.objB, c.b->body ? c.b->body->go : nullptr, c.objA);
}

void PhysicsWorld::DeliverPhysicsEvents() {
  Impl& w = *impl_;
  if (w.events.empty()) return;
  // The queue is taken out first, so events queued by a handler wait for the next delivery instead
  // of changing the list being walked.
  auto events = std::move(w.events);
  w.events.clear();
  for (auto& e : events) {
    // Asked anew for each event, since a handler earlier in this loop may have destroyed the
    // object.
    if (!e.target || e.target->destroyPending()) continue;
    switch (e.type) {
      case PendingEvent::TriggerEnter:
        if (e.other && !e.other->destroyPending()) w.engine.SendTriggerEnter(*e.target, *e.other);
        break;
      case PendingEvent::TriggerExit:
        if (e.other && !e.other->destroyPending()) w.engine.SendTriggerExit(*e.target, *e.other);
        break;
      case PendingEvent::CollisionEnter:
        if (e.collision.gameObject && !e.collision.gameObject->destroyPending())
          w.engine.SendCollisionEnter(*e.target, e.collision);
        break;
    }
  }
}

void PhysicsWorld::Render() {
  // Interpolated bodies are drawn between their last two physics poses; the
  // physics pose comes back in EndFrame.
  Impl& w = *impl_;
  const TimeState& t = w.engine.time();
  // The share of a step not yet simulated: with a step of 1/60 s and 1/240 s left over, alpha is
  // 0.25 and bodies are drawn a quarter of the way from the previous pose to the latest, so up to
  // one step late.
  float alpha = t.fixedDeltaTime > 0 ? static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime) : 1.f;
  alpha = std::clamp(alpha, 0.f, 1.f);
  for (auto& b : w.bodies) {
    if (!b->built || b->rb->interpolation() != RigidbodyInterpolation::Interpolate || b->rb->isKinematic() ||
        w.steps == 0)
      continue;
    Transform& tr = b->go->transform();
    if (tr.worldChangeStamp() != b->syncedStamp) continue;  // moved by game code: leave it
    const btTransform& now = b->body->getWorldTransform();
    btVector3 p = b->previous.getOrigin().lerp(now.getOrigin(), alpha);
    btQuaternion q = b->previous.getRotation().slerp(now.getRotation(), alpha);
    Quat rot = FromBt(q);
    // The centre of mass is what gets interpolated; the object's position follows from it with the
    // blended rotation, as in WriteBack.
    tr.setPosition(FromBt(p) - rot * (b->com * tr.lossyScale()));
    tr.setRotation(rot);
    b->renderWritten = true;
    b->renderStamp = tr.worldChangeStamp();
  }
}

void PhysicsWorld::EndFrame() {
  for (auto& b : impl_->bodies) {
    if (!b->renderWritten) continue;
    b->renderWritten = false;
    Transform& tr = b->go->transform();
    // Moved by game code after Render: that pose stands, and since syncedStamp is left as it was,
    // the move still shows as one.
    if (tr.worldChangeStamp() != b->renderStamp) continue;
    tr.setPosition(b->physicsPos);
    tr.setRotation(b->physicsRot);
    // Restoring the pose changes the stamp again. Without noting it, Render would take the restore
    // for a game move and leave the body uninterpolated.
    b->syncedStamp = tr.worldChangeStamp();
  }
}

void PhysicsWorld::ObjectDestroyed(GameObject& obj) {
  // Components unregister in OnDisable; nothing is left to drop by then. Pending
  // events for the object are skipped at delivery (destroyPending).
}

void PhysicsWorld::LayerChanged(GameObject& obj) {
  Impl& w = *impl_;
  // A body and the triggers riding on it collide on the body's layer; a
  // static collider on its own.
  for (auto& b : w.bodies)
    if (b->go == &obj) {
      b->objectRecord.layer = obj.layer();
      for (ColliderRecord* c : b->members) c->objectRecord.layer = obj.layer();
      if (b->built) {
        // Bullet asks the filter when a pair forms, not on every step, so the object must leave
        // and rejoin the world for pairs on the old layer to go. The records are updated first,
        // because rejoining reads the new layer from them.
        w.RemoveFromWorld(b.get());
        w.AddToWorld(b.get());
      }
    }
  for (auto& c : w.colliders)
    if (c->go == &obj && c->object && !c->body) {
      c->objectRecord.layer = obj.layer();
      w.world->removeCollisionObject(c->object.get());
      // Group 1 with a mask of all bits: the overlap filter callback replaces Bullet's own group
      // and mask test, so layers are decided in LayerFilter alone.
      w.world->addCollisionObject(c->object.get(), 1, -1);
    }
}

void PhysicsWorld::Shutdown() {}

Physics::CollisionRule Physics::collisionRule() { return PhysicsWorld::Current().impl().collisionRule; }

void Physics::SetCollisionRule(const CollisionRule& rule) {
  CollisionRule r;
  // Zero switches a rule off, and negative values become zero. NaN does too, because std::max
  // returns its first argument when the comparison is false.
  r.speedChange = std::max(0.f, rule.speedChange);
  r.repeatSeconds = std::max(0.f, rule.repeatSeconds);
  PhysicsWorld::Current().impl().collisionRule = r;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  for (auto& b : impl_->bodies) s.bodies += b->built ? 1 : 0;
  for (auto& c : impl_->colliders)
    if (c->object) (c->objectRecord.kind == ObjectKind::Trigger ? s.triggers : s.staticColliders)++;
  for (auto& w : impl_->wheels) s.wheels += w->index >= 0 ? 1 : 0;
  s.contactPairs = static_cast<int>(impl_->contacts.size());
  s.steps = impl_->steps;
  s.rays = impl_->rays;
  s.rayHits = impl_->rayHits;
  return s;
}

}  // namespace vt
