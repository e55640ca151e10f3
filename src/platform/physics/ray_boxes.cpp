// What ray casts can meet of an object, as boxes (see physics_world.h).
#include "platform/core/oriented_box.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

// The collision object's shape bounds (its margin included), placed and
// turned as the object is: what a ray can hit of it lies within.
void Add(const btCollisionObject& co, std::vector<OrientedBox>& out) {
  if (!co.getBroadphaseHandle()) return;  // not in the world
  btVector3 lo, hi;
  co.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btTransform& t = co.getWorldTransform();
  const btMatrix3x3& m = t.getBasis();
  OrientedBox box;
  box.center = FromBt(t * ((lo + hi) * 0.5f));
  box.axes = glm::mat3(FromBt(m.getColumn(0)), FromBt(m.getColumn(1)), FromBt(m.getColumn(2)));
  box.halfSize = FromBt((hi - lo) * 0.5f);
  out.push_back(box);
}

// The collider core of a collider component, by the type key it was added
// with (every collider kind is final): cheaper than GetColliderCore's casts.
const ColliderCore* CoreOf(Component& c) {
  const void* key = c.typeKey();
  if (key == Component::TypeKey<BoxCollider>()) return &static_cast<BoxCollider&>(c).core();
  if (key == Component::TypeKey<MeshCollider>()) return &static_cast<MeshCollider&>(c).core();
  if (key == Component::TypeKey<TerrainCollider>()) return &static_cast<TerrainCollider&>(c).core();
  if (key == Component::TypeKey<SphereCollider>()) return &static_cast<SphereCollider&>(c).core();
  if (key == Component::TypeKey<CapsuleCollider>()) return &static_cast<CapsuleCollider&>(c).core();
  return nullptr;
}

}  // namespace

bool PhysicsWorld::RayChangesPending() {
  const Impl& w = Current().impl();
  return !w.dirtyColliders.empty() || !w.dirtyBodies.empty() || !w.dirtyWheels.empty();
}

uint64_t PhysicsWorld::RayBoxesVersion() {
  const Impl& w = Current().impl();
  // Both only grow, so their sum grows whenever either does.
  return w.broadphase->changes + static_cast<uint64_t>(w.steps);
}

void PhysicsWorld::AppendRayBoxes(const GameObject& obj, std::vector<OrientedBox>& out) {
  // An inactive object's colliders and body are out of the world.
  if (RayChangesPending() || !obj.activeInHierarchy()) return;
  // Its body, found through its rigidbody's link rather than a walk over
  // every body: every collider of it, and the triggers riding on it.
  const BodyRecord* body = nullptr;
  for (const auto& comp : obj.components()) {
    if (comp->typeKey() != Component::TypeKey<Rigidbody>()) continue;
    const BodyRecord* b = static_cast<const Rigidbody&>(*comp).link_.get();
    if (b && b->go == &obj && b->built) {
      body = b;
      Add(*b->body, out);
      for (const ColliderRecord* c : b->members)
        if (c->object) Add(*c->object, out);
      break;
    }
  }
  // Its own static colliders: all of them without a body of its own; with
  // one, only a terrain stays static (see FlushPending).
  for (const auto& comp : obj.components()) {
    if (body && comp->typeKey() != Component::TypeKey<TerrainCollider>()) continue;
    const ColliderCore* core = CoreOf(*comp);
    if (core && core->link_ && !core->link_->body && core->link_->object) Add(*core->link_->object, out);
  }
}

}  // namespace vt
