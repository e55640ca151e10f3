// Keeping Bullet in step with the components: records added and removed,
// shapes and bodies rebuilt, transforms moved by game code.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

// Inserts `r` behind the last record whose id is not greater, so members and wheels stay in
// creation order however late they join. Id 5 put into {2, 7} gives {2, 5, 7}.
template <class T>
void InsertById(std::vector<T*>& v, T* r) {
  auto pos = std::upper_bound(v.begin(), v.end(), r, [](T* a, T* b) { return a->id < b->id; });
  v.insert(pos, r);
}

}  // namespace

// Pose of the centre of mass, which is where Bullet puts a body's origin. `com` is in the object's
// unscaled local space: with com (0,1,0), scale 2, no rotation and the object at (5,0,0), the
// frame sits at (5,2,0).
btTransform BodyRecord::ComFrame(const Vec3& objectPos, const Quat& objectRot, const Vec3& objectScale) const {
  return MakeBt(objectPos + objectRot * (com * objectScale), objectRot);
}

// ---- Records ----

BodyRecord* PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord* b = rec.get();
  b->id = nextId++;
  b->rb = &rb;
  b->go = rb.gameObject();
  b->objectRecord.kind = ObjectKind::Body;
  b->objectRecord.id = b->id;
  b->objectRecord.owner = b->go;
  b->objectRecord.body = b;
  b->objectRecord.layer = b->go->layer();
  // Must be false before MarkDirty, which returns early on a set flag and would never queue the
  // record.
  b->dirty = false;
  bodies.push_back(std::move(rec));
  MarkDirty(b);
  // Colliders and wheels below may now belong to this body.
  MarkSubtreeDirty(*b->go);
  return b;
}

void PhysicsWorld::Impl::RemoveBody(BodyRecord* b) {
  // Keeps the current motion on the component: RebuildBody starts from these pending values if the
  // Rigidbody gets a new record.
  if (b->built) {
    b->rb->pendingVelocity_ = FromBt(b->body->getLinearVelocity());
    b->rb->pendingAngularVelocity_ = FromBt(b->body->getAngularVelocity());
  }
  // Members outlive the body. Their back pointer is cleared here because the next flush compares
  // it with the new owner and would otherwise reach into the freed record. That flush gives each
  // one to a body further up or makes it static.
  for (ColliderRecord* c : b->members) {
    RemoveColliderObject(c);
    c->body = nullptr;
    MarkDirty(c);
  }
  for (WheelRecord* w : b->wheels) {
    w->body = nullptr;
    w->index = -1;
    w->grounded = false;
    MarkDirty(w);
  }
  DestroyBodyObjects(b);
  // Contacts hold pointers to this record, so they go before it is freed below.
  DropContacts(b->objectRecord);
  std::erase(dirtyBodies, b);
  // From here on FindOwnerBody passes over this Rigidbody, so the colliders and wheels queued
  // above cannot be handed back to it.
  b->rb->link_.set(nullptr);
  std::erase_if(bodies, [b](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

ColliderRecord* PhysicsWorld::Impl::AddCollider(Component& comp, ColliderCore& core) {
  auto rec = std::make_unique<ColliderRecord>();
  ColliderRecord* c = rec.get();
  c->id = nextId++;
  c->component = &comp;
  c->core = &core;
  c->go = comp.gameObject();
  c->objectRecord.id = c->id;
  c->objectRecord.collider = c;
  c->dirty = false;
  colliders.push_back(std::move(rec));
  MarkDirty(c);
  return c;
}

// Takes the collider out of its body, the world, the contacts and the queue, and frees the record
// last. The body is marked dirty so that the next flush works out its compound, mass centre and
// inertia without this collider.
void PhysicsWorld::Impl::RemoveCollider(ColliderRecord* c) {
  if (c->body) {
    std::erase(c->body->members, c);
    MarkDirty(c->body);
  }
  RemoveColliderObject(c);
  DropContacts(c->objectRecord);
  // A solid collider of a body has no collision object of its own; the body's object stands for
  // it. Matching by record alone would miss its contacts, so they are matched by game object as
  // well.
  DropContacts(c->go);
  std::erase(dirtyColliders, c);
  c->core->link_.set(nullptr);
  std::erase_if(colliders, [c](const std::unique_ptr<ColliderRecord>& p) { return p.get() == c; });
}

WheelRecord* PhysicsWorld::Impl::AddWheel(WheelCollider& wc) {
  auto rec = std::make_unique<WheelRecord>();
  WheelRecord* w = rec.get();
  w->id = nextId++;
  w->wheel = &wc;
  w->go = wc.gameObject();
  w->dirty = false;
  wheels.push_back(std::move(rec));
  MarkDirty(w);
  return w;
}

void PhysicsWorld::Impl::RemoveWheel(WheelRecord* w) {
  if (w->body) {
    std::erase(w->body->wheels, w);
    // No body rebuild is needed for a wheel: the flag alone makes FlushPending build the vehicle
    // again.
    w->body->vehicleDirty = true;
  }
  std::erase(dirtyWheels, w);
  w->wheel->link_.set(nullptr);
  std::erase_if(wheels, [w](const std::unique_ptr<WheelRecord>& p) { return p.get() == w; });
}

// Only queues; the work waits for FlushPending. The flag keeps repeated marks from queueing a
// record again while it waits. The removal functions take the record out of the queue, since the
// queue holds plain pointers.
void PhysicsWorld::Impl::MarkDirty(ColliderRecord* c) {
  if (c->dirty) return;
  c->dirty = true;
  dirtyColliders.push_back(c);
}

void PhysicsWorld::Impl::MarkDirty(BodyRecord* b) {
  if (b->dirty) return;
  b->dirty = true;
  dirtyBodies.push_back(b);
}

void PhysicsWorld::Impl::MarkDirty(WheelRecord* w) {
  if (w->dirty) return;
  w->dirty = true;
  dirtyWheels.push_back(w);
}

// Queues every linked collider and wheel on `root` and below it, including those under a nested
// Rigidbody. Marking too many costs time but changes nothing, because the flush looks up each
// owner afresh.
void PhysicsWorld::Impl::MarkSubtreeDirty(GameObject& root) {
  for (auto& comp : root.components()) {
    if (ColliderCore* core = GetColliderCore(*comp); core && core->link_) MarkDirty(core->link_.get());
    if (auto* wc = dynamic_cast<WheelCollider*>(comp.get()); wc && wc->link_) MarkDirty(wc->link_.get());
  }
  for (Transform* ch : root.transform().children()) MarkSubtreeDirty(*ch->gameObject());
}

// Walks from `go` itself up to the root, and the nearest linked Rigidbody wins. For a collider on
// C under B under A, with bodies on A and B, the owner is B. Null means the collider is static.
BodyRecord* PhysicsWorld::Impl::FindOwnerBody(GameObject* go) const {
  for (Transform* t = &go->transform(); t; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->link_) return rb->link_.get();
  return nullptr;
}

void PhysicsWorld::Impl::DropContacts(const ObjectRecord& rec) {
  // What rested on it must not sleep on in the air.
  for (const Contact& c : contacts) {
    // The opposite side of the contact, or null when `rec` has no part in it.
    const ObjectRecord* other = c.a == &rec ? c.b : c.b == &rec ? c.a : nullptr;
    // Statics have no body to wake, and a body not yet built has no Bullet object. The last test
    // keeps a trigger from waking the body it belongs to.
    if (other && other->body && other->body->built && other->body != rec.body) other->body->body->activate(true);
  }
  std::erase_if(contacts, [&rec](const Contact& c) { return c.a == &rec || c.b == &rec; });
}

void PhysicsWorld::Impl::DropContacts(GameObject* go) {
  auto wake = [](const ObjectRecord* r) {
    if (r->body && r->body->built) r->body->body->activate(true);
  };
  // Wakes both sides while the contact still exists, then drops it. Unlike the overload above, the
  // side that belongs to `go` is woken too.
  std::erase_if(contacts, [go, &wake](const Contact& c) {
    if (c.objA != go && c.objB != go) return false;
    wake(c.a);
    wake(c.b);
    return true;
  });
}

// ---- Flush ----

void PhysicsWorld::Impl::FlushPending() {
  // Colliders first: which body each belongs to now.
  while (!dirtyColliders.empty()) {
    // The queue is emptied before the walk, so a collider marked meanwhile lands in a fresh list
    // and the outer loop picks it up.
    auto list = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (ColliderRecord* c : list) {
      if (!c->dirty) continue;
      c->dirty = false;
      BodyRecord* owner = FindOwnerBody(c->go);
      // A terrain never joins a compound: its owner is dropped and it goes on as a static
      // collider.
      if (owner && c->core->kind() == ColliderCore::Kind::Terrain) {
        engine.log().Write(LogLevel::Warning,
                           "TerrainCollider on '" + c->go->Path() + "' stays static under a Rigidbody");
        owner = nullptr;
      }
      // On a change of owner the old body is queued too, since its compound and mass still include
      // this collider. The collision object goes as well, as it was set up for the old owner.
      if (owner != c->body) {
        if (c->body) {
          std::erase(c->body->members, c);
          MarkDirty(c->body);
        }
        RemoveColliderObject(c);
        c->body = owner;
        if (owner) InsertById(owner->members, c);
      }
      if (owner)
        MarkDirty(owner);
      else
        RebuildStatic(c);
    }
  }
  // Wheels only settle their owner here. Both the old and the new body get `vehicleDirty`, and the
  // vehicles are built at the end.
  for (WheelRecord* w : dirtyWheels) {
    if (!w->dirty) continue;
    w->dirty = false;
    BodyRecord* owner = FindOwnerBody(w->go);
    if (owner != w->body) {
      if (w->body) {
        std::erase(w->body->wheels, w);
        w->body->vehicleDirty = true;
      }
      w->body = owner;
      w->index = -1;
      if (owner) InsertById(owner->wheels, w);
    }
    if (owner) owner->vehicleDirty = true;
  }
  dirtyWheels.clear();
  // Bodies come after the colliders because the loops above decide the member lists and queue more
  // bodies.
  auto list = std::move(dirtyBodies);
  dirtyBodies.clear();
  for (BodyRecord* b : list) RebuildBody(b);
  // Vehicles come last, when the bodies they sit on are up to date. The loop covers all bodies,
  // since RebuildBody sets the flag as well as the wheel changes.
  for (auto& b : bodies)
    if (b->vehicleDirty) RebuildVehicle(b.get());
}

// ---- Static colliders ----

void PhysicsWorld::Impl::RemoveColliderObject(ColliderRecord* c) {
  UnindexForRays(c);
  // The flag pairs each Watch() with exactly one Unwatch(), so this function can be called
  // repeatedly or on a collider that was never built.
  if (c->watching) {
    c->watching = false;
    c->go->transform().Unwatch();
  }
  // Bullet's world keeps plain pointers, so the object leaves the world before it is freed.
  if (c->object) {
    world->removeCollisionObject(c->object.get());
    c->object.reset();
  }
  c->objectRecord.co = nullptr;
}

void PhysicsWorld::Impl::RebuildStatic(ColliderRecord* c) {
  RemoveColliderObject(c);
  Transform& t = c->go->transform();
  Vec3 scale = t.lossyScale();
  c->syncedStamp = t.worldChangeStamp();
  c->syncedScale = scale;
  // Without a shape the collider stays out of the world, and SyncTransforms passes over it as it
  // has no object.
  if (!BuildShape(c, scale)) return;
  bool trigger = c->core->isTrigger();
  c->object = std::make_unique<btCollisionObject>();
  btCollisionObject* co = c->object.get();
  co->setCollisionShape(c->shape.shape);
  // The pose carries no scale; that went into BuildShape. The centre does go through the scaled
  // transform: centre (1,0,0) at scale 2 lies 2 units from the object's origin.
  co->setWorldTransform(MakeBt(t.TransformPoint(c->centerLocal), t.rotation()));
  co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  ObjectRecord& r = c->objectRecord;
  r.kind = trigger ? ObjectKind::Trigger : ObjectKind::Static;
  r.co = co;
  r.owner = c->go;
  r.body = nullptr;
  r.collider = c;
  r.layer = c->go->layer();
  r.box = c->shape.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
  // Leads from a Bullet object back to our record. The address holds because records are allocated
  // one by one and stay put when the `colliders` vector grows.
  co->setUserPointer(&r);
  world->addCollisionObject(co, 1, -1);
  // Static objects sleep: Bullet leaves their bounds alone until we move them.
  co->setActivationState(ISLAND_SLEEPING);
  IndexForRays(c);
  c->watching = true;
  t.Watch();
  MarkStaticsChanged();
}

// ---- Bodies ----

Vec3 PhysicsWorld::Impl::ComputeCenterOfMass(BodyRecord* b) {
  Transform& bt = b->go->transform();
  // Average of the solid members' centres weighted by volume, in the body's unscaled local space.
  // Volumes 1 at x=0 and 3 at x=4 give x = 12/4 = 3. Triggers weigh nothing, and with no volume at
  // all the result is the object's origin.
  Vec3 sum{0};
  float total = 0;
  for (ColliderRecord* c : b->members) {
    if (c->core->isTrigger()) continue;
    Transform& ct = c->go->transform();
    if (c->volume <= 0) BuildShape(c, ct.lossyScale());
    if (c->volume <= 0) continue;
    sum += bt.InverseTransformPoint(ct.TransformPoint(c->centerLocal)) * c->volume;
    total += c->volume;
  }
  return total > 0 ? sum / total : Vec3(0);
}

// Builds the body anew from its component, its members and the transform. The btRigidBody itself
// is kept if there is one, while compound, mass and pose are replaced. Motion and sleep carry
// over.
void PhysicsWorld::Impl::RebuildBody(BodyRecord* b) {
  if (!b->dirty) return;
  b->dirty = false;
  Rigidbody& rb = *b->rb;
  Transform& t = b->go->transform();
  Vec3 pos = t.position();
  Quat rot = t.rotation();
  Vec3 scale = t.lossyScale();

  // A first build starts from the pending values on the component; a rebuild takes the live state
  // from Bullet instead. Either way the pending values are then used up.
  btVector3 lin = ToBt(rb.pendingVelocity_), ang = ToBt(rb.pendingAngularVelocity_);
  bool asleep = rb.pendingSleep_;
  if (b->built) {
    lin = b->body->getLinearVelocity();
    ang = b->body->getAngularVelocity();
    asleep = !b->body->isActive();
    RemoveFromWorld(b);
  }
  rb.pendingVelocity_ = rb.pendingAngularVelocity_ = Vec3(0);
  rb.pendingSleep_ = false;

  // Shapes of the members, then the centre of mass, then the compound.
  for (ColliderRecord* c : b->members) {
    RemoveColliderObject(c);
    BuildShape(c, c->go->transform().lossyScale());
  }
  b->com = rb.customCenterOfMass_ ? rb.centerOfMass_ : ComputeCenterOfMass(b);
  btTransform frame = b->ComFrame(pos, rot, scale);
  // Child shapes are placed relative to the centre of mass, not to the object. With the frame at
  // x=1 and a collider at x=3, both unrotated, the child goes to x=2.
  btTransform inv = frame.inverse();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->members.size()));
  b->solids.clear();
  for (ColliderRecord* c : b->members) {
    if (!c->shape.shape) continue;
    Transform& ct = c->go->transform();
    btTransform cw = MakeBt(ct.TransformPoint(c->centerLocal), ct.rotation());
    if (c->core->isTrigger()) {
      // Triggers stay out of the compound, so they add no mass and push nothing. They are separate
      // objects that AddToWorld and MoveTriggers place from this offset.
      c->localInBody = inv * cw;
      c->object = std::make_unique<btCollisionObject>();
      c->object->setCollisionShape(c->shape.shape);
      c->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      c->object->setWorldTransform(cw);
      ObjectRecord& r = c->objectRecord;
      r.kind = ObjectKind::Trigger;
      r.co = c->object.get();
      r.owner = b->go;
      r.body = b;
      r.collider = c;
      r.layer = b->go->layer();
      r.box = c->shape.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
      c->object->setUserPointer(&r);
    } else {
      compound->addChildShape(inv * cw, c->shape.shape);
      // Filled in step with the compound's children: solids[i] is the collider of child shape i.
      // Colliders without a shape are in neither.
      b->solids.push_back(c);
    }
  }

  bool kinematic = rb.isKinematic();
  btVector3 inertia(0, 0, 0);
  if (compound->getNumChildShapes() > 0)
    compound->calculateLocalInertia(rb.mass(), inertia);
  else
    inertia = btVector3(1, 1, 1) * (rb.mass() / 6.f);  // a 1 m cube
  // Bullet takes mass 0 as immovable, which is what a kinematic body needs against forces and
  // impacts.
  float mass = kinematic ? 0.f : rb.mass();
  if (!b->body) {
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, compound.get(),
                                                kinematic ? btVector3(0, 0, 0) : inertia);
    ci.m_startWorldTransform = frame;
    ci.m_linearDamping = 0;
    ci.m_angularDamping = 0;
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(&b->objectRecord);
  } else {
    b->body->setCollisionShape(compound.get());
    b->body->setMassProps(mass, kinematic ? btVector3(0, 0, 0) : inertia);
    b->body->setWorldTransform(frame);
    b->body->setInterpolationWorldTransform(frame);
  }
  b->compound = std::move(compound);  // the old compound goes only now
  b->objectRecord.co = b->body.get();
  b->objectRecord.layer = b->go->layer();
  b->built = true;
  // These run before the velocities are set: ApplyKinematic zeroes them for a kinematic body, and
  // ApplyConstraints sets the factors used below.
  ApplyKinematic(b);
  ApplyGravity(b);
  ApplyConstraints(b);
  b->body->updateInertiaTensor();
  if (!kinematic) {
    // Frozen axes lose their speed at once: (3,2,0) with X frozen becomes (0,2,0).
    b->body->setLinearVelocity(lin * b->body->getLinearFactor());
    b->body->setAngularVelocity(ang * b->body->getAngularFactor());
  }
  AddToWorld(b);
  // Sleep is restored last, because ApplyKinematic has just forced the body awake.
  if (asleep && !kinematic) {
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
  }
  // Records the pose as already known, so SyncTransforms does not take it for a move by game code.
  b->syncedStamp = t.worldChangeStamp();
  b->syncedScale = scale;
  b->physicsPos = pos;
  b->physicsRot = rot;
  b->previous = frame;
  b->vehicleDirty = true;
}

void PhysicsWorld::Impl::ApplyKinematic(BodyRecord* b) {
  int flags = b->body->getCollisionFlags();
  if (b->rb->isKinematic()) {
    b->body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    b->body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Has to be the forced call: plain setActivationState does not leave DISABLE_DEACTIVATION, so
    // a body that was kinematic could never sleep again.
    b->body->forceActivationState(ACTIVE_TAG);
    b->body->setDeactivationTime(0);
  }
}

void PhysicsWorld::Impl::ApplyMass(BodyRecord* b) {
  if (!b->built) return;
  bool kinematic = b->rb->isKinematic();
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (b->compound->getNumChildShapes() > 0)
      b->compound->calculateLocalInertia(b->rb->mass(), inertia);
    else
      inertia = btVector3(1, 1, 1) * (b->rb->mass() / 6.f);
  }
  b->body->setMassProps(kinematic ? 0.f : b->rb->mass(), inertia);
  b->body->updateInertiaTensor();
  // Bullet stores gravity as a force, so it is worked out again for the new mass.
  ApplyGravity(b);
}

void PhysicsWorld::Impl::ApplyGravity(BodyRecord* b) {
  if (!b->built) return;
  int flags = b->body->getFlags();
  if (b->rb->useGravity()) {
    b->body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    b->body->setGravity(ToBt(gravity));
  } else {
    b->body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    b->body->setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::ApplyConstraints(BodyRecord* b) {
  if (!b->built) return;
  unsigned c = b->rb->constraints();
  namespace RC = RigidbodyConstraints;
  b->body->setLinearFactor(btVector3((c & RC::FreezePositionX) ? 0.f : 1.f, (c & RC::FreezePositionY) ? 0.f : 1.f,
                                     (c & RC::FreezePositionZ) ? 0.f : 1.f));
  b->body->setAngularFactor(btVector3((c & RC::FreezeRotationX) ? 0.f : 1.f, (c & RC::FreezeRotationY) ? 0.f : 1.f,
                                      (c & RC::FreezeRotationZ) ? 0.f : 1.f));
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord* b) {
  world->addRigidBody(b->body.get(), 1, -1);
  ApplyGravity(b);  // adding resets a body's gravity to the world's
  for (ColliderRecord* c : b->members)
    if (c->object) {
      // The body may have moved since `localInBody` was taken, so the trigger's pose is derived
      // from the body's pose now.
      c->object->setWorldTransform(b->body->getWorldTransform() * c->localInBody);
      world->addCollisionObject(c->object.get(), 1, -1);
    }
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord* b) {
  for (ColliderRecord* c : b->members)
    if (c->object) world->removeCollisionObject(c->object.get());
  world->removeRigidBody(b->body.get());
}

void PhysicsWorld::Impl::MoveTriggers(BodyRecord* b) {
  for (ColliderRecord* c : b->members)
    if (c->object) {
      c->object->setWorldTransform(b->body->getWorldTransform() * c->localInBody);
      world->updateSingleAabb(c->object.get());
    }
}

void PhysicsWorld::Impl::DestroyBodyObjects(BodyRecord* b) {
  // The vehicle and its raycaster go before the body they work on, and the body leaves the world
  // before it and its compound are freed.
  b->vehicle.reset();
  b->raycaster.reset();
  if (b->built) RemoveFromWorld(b);
  for (ColliderRecord* c : b->members) RemoveColliderObject(c);
  b->body.reset();
  b->compound.reset();
  b->solids.clear();
  b->built = false;
}

// ---- Transforms moved by game code ----

void PhysicsWorld::Impl::SyncTransforms() {
  for (auto& bp : bodies) {
    BodyRecord* b = bp.get();
    if (!b->built) continue;
    Transform& t = b->go->transform();
    uint64_t stamp = t.worldChangeStamp();
    // An equal stamp means that nothing has changed the world transform since the last sync, so
    // physics keeps its own pose.
    if (stamp != b->syncedStamp) {
      Vec3 scale = t.lossyScale();
      if (scale != b->syncedScale) {  // a new size: shapes and mass anew, at the new pose
        MarkDirty(b);
        // Rebuilt at once rather than at the next flush. The entry left in `dirtyBodies` does no
        // harm, as RebuildBody returns when the flag is already cleared.
        RebuildBody(b);
        if (b->vehicleDirty) RebuildVehicle(b);
        continue;
      }
      b->syncedStamp = stamp;
      btTransform frame = b->ComFrame(t.position(), t.rotation(), scale);
      b->body->setWorldTransform(frame);
      b->body->setInterpolationWorldTransform(frame);  // a teleport: no sweep, no speed from it
      b->previous = frame;
      // A transform set directly overrides a target still waiting.
      b->hasTarget = false;
      b->physicsPos = t.position();
      b->physicsRot = t.rotation();
      if (!b->rb->isKinematic()) b->body->activate(true);
      world->updateSingleAabb(b->body.get());
      MoveTriggers(b);
    }
    if (b->hasTarget) {
      btTransform frame = b->ComFrame(b->targetPos, b->targetRot, t.lossyScale());
      // A kinematic body keeps its interpolation pose, from which Bullet derives its speed, and
      // its target stays set here. A dynamic one simply jumps: both poses, the transform and the
      // stored pose take the target, and the target is used up.
      if (b->rb->isKinematic()) {
        b->body->setWorldTransform(frame);  // Bullet sweeps from the last pose: it pushes
      } else {
        b->hasTarget = false;
        b->body->setWorldTransform(frame);
        b->body->setInterpolationWorldTransform(frame);
        b->body->activate(true);
        t.setPosition(b->targetPos);
        t.setRotation(b->targetRot);
        // Read after the two writes, or the next sync would see our own change as a move by game
        // code.
        b->syncedStamp = t.worldChangeStamp();
        b->physicsPos = b->targetPos;
        b->physicsRot = b->targetRot;
      }
      world->updateSingleAabb(b->body.get());
      MoveTriggers(b);
    }
  }
  // Static colliders are checked only when a watched transform (theirs, or
  // one above it) has changed since the last check: most steps none has.
  if (Transform::watchClock() == staticsCheckedAt) return;
  staticsCheckedAt = Transform::watchClock();
  for (auto& cp : colliders) {
    ColliderRecord* c = cp.get();
    // Colliders of a body follow that body in the loop above; those without an object have nothing
    // to move.
    if (!c->object || c->body) continue;
    Transform& t = c->go->transform();
    uint64_t stamp = t.worldChangeStamp();
    if (stamp == c->syncedStamp) continue;
    c->syncedStamp = stamp;
    // A new size needs a new shape; a plain move only needs the pose, the bounds and the ray index
    // brought up to date.
    if (t.lossyScale() != c->syncedScale) {
      RebuildStatic(c);
      continue;
    }
    c->object->setWorldTransform(MakeBt(t.TransformPoint(c->centerLocal), t.rotation()));
    world->updateSingleAabb(c->object.get());
    if (c->rayIndexed) IndexForRays(c);
    MarkStaticsChanged();
  }
}

}  // namespace vt
