/*
 * Carries edits of collider components to the physics world. Each setter stores its value first
 * and then calls Changed, which marks the collider's record, and its body if it has one, for the
 * next sync. While link_ is null there is no record to mark, so an edit is merely stored in the
 * component. Enable and Disable add and remove that record, and the destructor removes one that is
 * still linked.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

Rigidbody* ColliderCore::attachedRigidbody() const { return link_ && link_->body ? link_->body->rb : nullptr; }

void ColliderCore::Enable(Component& owner) {
  // A collider that already has a record keeps it, so a repeated call adds no second one.
  if (!link_) link_.set(PhysicsWorld::Of(owner.gameObject()->engine()).impl().AddCollider(owner, *this));
}

void ColliderCore::Disable(Component& owner) {
  if (link_) PhysicsWorld::Of(owner.gameObject()->engine()).impl().RemoveCollider(link_.get());
}

void ColliderCore::SetTrigger(Component& owner, bool t) {
  // Setting the flag it already has marks nothing dirty, so no needless rebuild follows.
  if (t == isTrigger_) return;
  isTrigger_ = t;
  Changed(owner);
}

void ColliderCore::Changed(Component& owner) {
  if (!link_) return;
  PhysicsWorld::Impl& w = PhysicsWorld::Of(owner.gameObject()->engine()).impl();
  if (link_->body) w.MarkDirty(link_->body);
  w.MarkDirty(link_.get());
}

ColliderCore::~ColliderCore() {
  // No owner is passed here, so the engine is reached through the record's object; without one,
  // nothing is removed.
  if (!link_ || !link_->go) return;
  if (auto* w = link_->go->engine().Get<PhysicsWorld>()) w->impl().RemoveCollider(link_.get());
}

void BoxCollider::setCenter(const Vec3& c) {
  center_ = c;
  core_.Changed(*this);
}

void BoxCollider::setSize(const Vec3& s) {
  size_ = s;
  core_.Changed(*this);
}

void SphereCollider::setCenter(const Vec3& c) {
  center_ = c;
  core_.Changed(*this);
}

void SphereCollider::setRadius(float r) {
  // A negative radius is stored as 0.
  radius_ = std::max(r, 0.f);
  core_.Changed(*this);
}

void CapsuleCollider::setCenter(const Vec3& c) {
  center_ = c;
  core_.Changed(*this);
}

void CapsuleCollider::setRadius(float r) {
  radius_ = std::max(r, 0.f);
  core_.Changed(*this);
}

void CapsuleCollider::setHeight(float h) {
  height_ = std::max(h, 0.f);
  core_.Changed(*this);
}

void CapsuleCollider::setDirection(int axis) {
  // Kept a valid axis index: -1 becomes 0 and 5 becomes 2.
  direction_ = std::clamp(axis, 0, 2);
  core_.Changed(*this);
}

void MeshCollider::setSharedMesh(std::shared_ptr<const PhysicsMesh> mesh) {
  mesh_ = std::move(mesh);
  core_.Changed(*this);
}

void MeshCollider::setConvex(bool c) {
  convex_ = c;
  core_.Changed(*this);
}

void TerrainCollider::setTerrainData(std::shared_ptr<const Heightfield> data) {
  data_ = std::move(data);
  core_.Changed(*this);
}

ColliderCore* GetColliderCore(Component& c) {
  // Every collider kind is final, so the type key it was added with names it:
  // cheaper to compare than five casts (wheels ask this of their ground every
  // step). The casts still decide all other cases.
  const void* key = c.typeKey();
  // An equal key proves the exact type, which is what makes the unchecked static_cast valid.
  if (key == Component::TypeKey<MeshCollider>()) return &static_cast<MeshCollider&>(c).core();
  if (key == Component::TypeKey<TerrainCollider>()) return &static_cast<TerrainCollider&>(c).core();
  if (key == Component::TypeKey<BoxCollider>()) return &static_cast<BoxCollider&>(c).core();
  // Box, mesh and terrain are tried again here, for components whose key did not match above;
  // spheres and capsules are found only by these casts.
  if (auto* x = dynamic_cast<BoxCollider*>(&c)) return &x->core();
  if (auto* x = dynamic_cast<SphereCollider*>(&c)) return &x->core();
  if (auto* x = dynamic_cast<CapsuleCollider*>(&c)) return &x->core();
  if (auto* x = dynamic_cast<MeshCollider*>(&c)) return &x->core();
  if (auto* x = dynamic_cast<TerrainCollider*>(&c)) return &x->core();
  return nullptr;
}

}  // namespace vt
