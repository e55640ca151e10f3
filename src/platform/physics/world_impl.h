#pragma once
// Private to the physics library: the Bullet side of the world and the
// records that tie Bullet objects to components. Included by the library's
// own .cpp files only.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/collider.h"
#include "platform/physics/dynamics_world.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/narrowphase.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_grid.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/static_ray_index.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_vehicle.h"

namespace vt::detail {

struct BodyRecord;
struct ColliderRecord;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

enum class ObjectKind : uint8_t { Static, Body, Trigger };

// What a Bullet collision object's user pointer points to.
struct ObjectRecord {
  ObjectKind kind = ObjectKind::Static;
  uint32_t id = 0;  // creation order: pair keys and event order
  btCollisionObject* co = nullptr;
  GameObject* owner = nullptr;         // whose layer filters this object's collisions
  BodyRecord* body = nullptr;          // the body (Body kind), or the body a trigger rides on
  ColliderRecord* collider = nullptr;  // Static and Trigger kinds
  int layer = 0;
  bool box = false;      // a static or trigger object shaped as a box: rays test it exactly
  bool dynamic() const;  // a non-kinematic body
};

// Everything a built shape needs kept alive.
struct ShapeHolder {
  btCollisionShape* shape = nullptr;   // owned or shared
  std::unique_ptr<GroundBound> bound;  // a height field's, which the owned shape points to
  std::unique_ptr<btCollisionShape> owned;
  std::shared_ptr<const void> data;  // height data the shape reads
  std::shared_ptr<void> shared;      // a shared triangle mesh (its data and tree)
  void Reset() {
    shape = nullptr;
    owned.reset();
    bound.reset();
    data.reset();
    shared.reset();
  }
};

struct ColliderRecord {
  uint32_t id = 0;
  Component* component = nullptr;
  ColliderCore* core = nullptr;
  GameObject* go = nullptr;
  BodyRecord* body = nullptr;  // the body it belongs to, or null (static)
  bool dirty = true;
  ShapeHolder shape;
  // Own collision object: static colliders and triggers (a body's solid
  // colliders live in its compound shape instead).
  std::unique_ptr<btCollisionObject> object;
  ObjectRecord objectRecord;
  bool rayIndexed = false;  // a static object in staticRays
  // Static meshes and height fields: what rays test instead of the shape.
  std::unique_ptr<MeshRays> rayMesh;
  std::unique_ptr<TerrainRays> rayTerrain;
  bool watching = false;                                 // a static: its transform is watched
  btTransform localInBody = btTransform::getIdentity();  // triggers riding on a body
  uint64_t syncedStamp = 0;
  Vec3 syncedScale{1};
  Vec3 centerLocal{0};  // shape centre in the object's local space
  float volume = 0;
};

struct WheelRecord {
  uint32_t id = 0;
  WheelCollider* wheel = nullptr;
  GameObject* go = nullptr;
  BodyRecord* body = nullptr;
  int index = -1;  // in the body's vehicle
  bool dirty = true;
  // Last step's ground contact.
  bool grounded = false;
  const btCollisionObject* ground = nullptr;
  Vec3 point{0}, normal{0};
  float load = 0;
  float forwardSlip = 0;
  float omega = 0;  // spin, rad/s
};

// Casts each wheel's suspension ray for btRaycastVehicle, which asks for
// them in wheel order: never the wheel's own body or a trigger, only layers
// that collide with the wheel's.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(PhysicsWorld::Impl& w, BodyRecord& b) : world_(w), body_(b) {}
  void Begin() { next_ = 0; }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  PhysicsWorld::Impl& world_;
  BodyRecord& body_;
  size_t next_ = 0;
  std::vector<StaticRayIndex::Neighbourhood> near_;  // each wheel's, kept from step to step
};

struct BodyRecord {
  uint32_t id = 0;
  Rigidbody* rb = nullptr;
  GameObject* go = nullptr;
  bool dirty = true;
  bool built = false;
  ObjectRecord objectRecord;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> members;  // solid and trigger colliders, by id
  std::vector<ColliderRecord*> solids;   // in the compound's child order
  std::vector<WheelRecord*> wheels;      // by id
  bool vehicleDirty = false;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
  Vec3 com{0};  // local, in the object's space
  uint64_t syncedStamp = 0;
  Vec3 syncedScale{1};
  // Interpolation: the pose before the last step, and what Render wrote.
  btTransform previous = btTransform::getIdentity();
  bool renderWritten = false;
  uint64_t renderStamp = 0;
  Vec3 physicsPos{0};
  Quat physicsRot{1, 0, 0, 0};
  // A MovePosition/MoveRotation target for the next step.
  bool hasTarget = false;
  Vec3 targetPos{0};
  Quat targetRot{1, 0, 0, 0};
  bool wake = false;  // a wheel asked for the body to wake

  // Object pose of the body (COM frame moved back by com).
  btTransform ComFrame(const Vec3& objectPos, const Quat& objectRot, const Vec3& objectScale) const;
};

// The broadphase (broadphase.h), counting every change to the objects'
// bounds, so that the rays' copy of the moving objects' bounds knows when it
// is out of date.
class CountingBroadphase final : public Broadphase {
 public:
  uint64_t changes = 0;
  btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int type, void* user, int group, int mask,
                                 btDispatcher* d) override {
    ++changes;
    return Broadphase::createProxy(lo, hi, type, user, group, mask, d);
  }
  void destroyProxy(btBroadphaseProxy* p, btDispatcher* d) override {
    ++changes;
    Broadphase::destroyProxy(p, d);
  }
  void setAabb(btBroadphaseProxy* p, const btVector3& lo, const btVector3& hi, btDispatcher* d) override {
    ++changes;
    Broadphase::setAabb(p, lo, hi, d);
  }
};

// A moving object's bounds as rays see them (copied from its broadphase proxy).
struct RayMover {
  btVector3 lo, hi;
  btCollisionObject* co;
};

// An exact ray test against a collision object whose shape is a box (Bullet's
// own ray-versus-convex test is off by centimetres on large boxes). False when
// the shape is not a box, when the ray misses, or when it starts inside.
bool RayBox(const btCollisionObject& co, const btVector3& from, const btVector3& to, btScalar& fraction,
            btVector3& normal);

// A pair of touching collision objects, kept from step to step.
struct Contact {
  uint64_t key;  // ids of the two objects, lower first
  ObjectRecord* a;
  ObjectRecord* b;
  bool trigger;
  GameObject* objA;  // the colliders' objects (a body's touching child collider)
  GameObject* objB;
  bool reported = false;  // a solid pair's collision event has been sent
};

// A solid pair that stopped touching: touching again soon is the same collision.
struct PartedPair {
  uint64_t key;
  double at;  // physics time it parted
  bool reported;
};

struct PendingEvent {
  enum Type { TriggerEnter, TriggerExit, CollisionEnter } type;
  GameObject* target;
  GameObject* other;
  Collision collision;
};

}  // namespace vt::detail

namespace vt {

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  Engine& engine;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<detail::Narrowphase> narrowphase;  // registered with the dispatcher
  std::unique_ptr<detail::CountingBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::array<uint32_t, kLayerCount> matrix{};  // bit b of entry a: layers a and b collide
  bool queriesHitTriggers = true;
  Vec3 gravity{0, -9.81f, 0};
  uint32_t nextId = 1;
  long long steps = 0;
  long long rays = 0, rayHits = 0;

  // Live records in creation order.
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<detail::WheelRecord>> wheels;
  std::vector<detail::ColliderRecord*> dirtyColliders;
  std::vector<detail::BodyRecord*> dirtyBodies;
  std::vector<detail::WheelRecord*> dirtyWheels;
  bool filtersDirty = false;
  // The broadphase moves objects that stop moving into a tree of their own,
  // one insertion at a time, which can leave it a deep chain: a track mesh
  // that spans the level ends far down it and every ray then walks the chain.
  // After static objects are added or moved the tree is rebuilt top-down
  // once they have settled there.
  bool restingTreeStale = false;
  long long staticsChangedAt = 0;  // step of the last static add or move
  long long staleSince = 0;        // step the tree went stale
  void MarkStaticsChanged() {
    if (!restingTreeStale) staleSince = steps;
    restingTreeStale = true;
    staticsChangedAt = steps;
  }
  void RebuildRestingTree();
  // The static objects, as rays walk them (instead of the broadphase).
  detail::StaticRayIndex staticRays;
  void IndexForRays(detail::ColliderRecord* c);  // adds it, or tells of its move
  void UnindexForRays(detail::ColliderRecord* c);
  // The bodies' bounds (in creation order), and those of the triggers riding
  // on them, copied for rays whenever the broadphase has changed any.
  std::vector<detail::RayMover> rayBodies, rayRiders;
  uint64_t rayMoversAt = ~uint64_t(0);
  void RefreshRayMovers();
  // Shared triangle meshes by source mesh (never iterated: order does not matter).
  std::map<const PhysicsMesh*, std::weak_ptr<void>> meshCache;

  std::vector<detail::Contact> contacts;   // sorted by key
  std::vector<detail::PartedPair> parted;  // within the rule's repeat window
  Physics::CollisionRule collisionRule;
  double time = 0;  // physics time, the sum of the steps
  std::vector<detail::PendingEvent> events;
  // Reused each step.
  struct SeenContact {
    detail::Contact c;
    btPersistentManifold* m;
  };
  std::vector<SeenContact> seenScratch;
  std::vector<detail::Contact> contactScratch;

  // Pending changes.
  detail::BodyRecord* AddBody(Rigidbody& rb);
  void RemoveBody(detail::BodyRecord* b);
  detail::ColliderRecord* AddCollider(Component& c, ColliderCore& core);
  void RemoveCollider(detail::ColliderRecord* c);
  detail::WheelRecord* AddWheel(WheelCollider& w);
  void RemoveWheel(detail::WheelRecord* w);
  void MarkDirty(detail::ColliderRecord* c);
  void MarkDirty(detail::BodyRecord* b);
  void MarkDirty(detail::WheelRecord* w);
  void MarkSubtreeDirty(GameObject& root);
  void Flush() {
    if (!dirtyColliders.empty() || !dirtyBodies.empty() || !dirtyWheels.empty()) FlushPending();
  }
  void FlushPending();
  void SyncTransforms();
  // Transform::watchClock() when the static colliders were last checked:
  // while it stands still none of them has moved.
  uint64_t staticsCheckedAt = ~uint64_t{0};

  // Bodies.
  void RebuildBody(detail::BodyRecord* b);
  void DestroyBodyObjects(detail::BodyRecord* b);
  void MoveTriggers(detail::BodyRecord* b);
  void ApplyKinematic(detail::BodyRecord* b);
  void ApplyMass(detail::BodyRecord* b);
  void ApplyGravity(detail::BodyRecord* b);
  void ApplyConstraints(detail::BodyRecord* b);
  void AddToWorld(detail::BodyRecord* b);
  void RemoveFromWorld(detail::BodyRecord* b);
  Vec3 ComputeCenterOfMass(detail::BodyRecord* b);
  detail::BodyRecord* FindOwnerBody(GameObject* go) const;

  // Colliders.
  void RebuildStatic(detail::ColliderRecord* c);
  // Takes the collider's own collision object out of Bullet (its contacts stay).
  void RemoveColliderObject(detail::ColliderRecord* c);
  void DropContacts(GameObject* go);
  bool BuildShape(detail::ColliderRecord* c, const Vec3& scale);
  void AddObject(detail::ObjectRecord& rec, btCollisionObject* co, int flags);
  void RefreshFilters();
  void DropContacts(const detail::ObjectRecord& rec);

  // Wheels.
  void RebuildVehicle(detail::BodyRecord* b);
  void UpdateWheels(detail::BodyRecord* b, float dt);
  void BumpStops(detail::BodyRecord& b, float dt);

  // The step's parts.
  void ApplyDrag(float dt);
  void WriteBack();
  void CollectContacts();
  void BeginContact(detail::Contact& c, btPersistentManifold* m);
  void ReportIfCollision(detail::Contact& c, btPersistentManifold* m);
  void EndContact(const detail::Contact& c);
  void QueueEnter(detail::Contact& c, btPersistentManifold* m);
  void QueueExit(const detail::Contact& c);

  // Queries.
  bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask, bool triggers, RaycastHit* hit,
               std::vector<RaycastHit>* all);
  // What Bullet's rayTest gives a callback (that skips triggers unless
  // `triggers`), without its broadphase: the bodies (in creation order), the
  // triggers riding on them, the static solids (meshes and height fields
  // through their ray grids), the static triggers. Only the order of equally
  // near hits on different objects can differ.
  // `near`: the caller's neighbourhood of the static objects, for a ray that
  // moves little from one call to the next (solids only). `skip`: a body the
  // callback never asks for (a wheel's own).
  void RayTestScene(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb, bool triggers,
                    detail::StaticRayIndex::Neighbourhood* near = nullptr, const btCollisionObject* skip = nullptr);
  // The collider component behind a hit on `co` (child `part` of a body).
  detail::ColliderRecord* ColliderOf(const btCollisionObject* co, int part) const;
  bool LayersCollide(int a, int b) const { return (matrix[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u; }
};

}  // namespace vt
