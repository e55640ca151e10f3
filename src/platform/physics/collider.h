#pragma once
// Colliders: the shapes physics sees.
//
// A collider on an object that has a Rigidbody, or on a child of one (down to
// the next Rigidbody), is part of that body; any other collider is static.
// Disabling the component (or deactivating its object) takes the collider out
// of the world. A trigger collider does not push anything: it reports
// OnTriggerEnter/OnTriggerExit instead.
//
// Events (after each physics step, once per new contact, to the components of
// both sides):
//  - OnCollisionEnter(c) when two solid colliders start touching and at least
//    one belongs to a moving (non-kinematic) body. It goes to the body's object
//    (or the static collider's object); c.gameObject is the other side's.
//  - OnTriggerEnter(other)/OnTriggerExit(other) when a trigger and another
//    collider start or stop overlapping and at least one of them belongs to a
//    body. It goes to the collider's object and, when different, to its body's
//    object; `other` is the object carrying the other collider (so the bus
//    that the race tags "Player" should carry its main collider on its root).
// Wheels are rays, not colliders: they raise no events.
//
// Sizes are in the object's local space and scale with its transform.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/link.h"

namespace vt {

class Rigidbody;

namespace detail {
struct ColliderRecord;
}

// What every collider kind shares: its trigger flag and its link to the world.
// Collider components hold one and hand it out through core().
class ColliderCore {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };
  explicit ColliderCore(Kind k) : kind_(k) {}
  ColliderCore(const ColliderCore&) = default;
  ColliderCore& operator=(const ColliderCore&) = default;
  ~ColliderCore();

  Kind kind() const { return kind_; }
  bool isTrigger() const { return isTrigger_; }
  // The ground's rolling resistance for wheels on it, as a share of each
  // wheel's load (0 for a road; grass and dirt more). Vehicles read it
  // through WheelHit::collider; physics itself does not use it.
  float rollingResistance() const { return rollingResistance_; }
  void setRollingResistance(float r) { rollingResistance_ = r < 0 ? 0 : r; }
  // The body this collider belongs to, as of the last physics sync; null if static.
  Rigidbody* attachedRigidbody() const;

 private:
  friend class PhysicsWorld;
  friend struct detail::ColliderRecord;
  friend class BoxCollider;
  friend class SphereCollider;
  friend class CapsuleCollider;
  friend class MeshCollider;
  friend class TerrainCollider;
  void SetTrigger(Component& owner, bool t);
  // The shape changed: rebuild it at the next sync.
  void Changed(Component& owner);
  void Enable(Component& owner);
  void Disable(Component& owner);

  Kind kind_;
  bool isTrigger_ = false;
  float rollingResistance_ = 0;
  detail::Link<detail::ColliderRecord> link_;
};

class BoxCollider final : public Component {
 public:
  BoxCollider() : core_(ColliderCore::Kind::Box) {}
  // Centre and full size, in the object's local space.
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);
  bool isTrigger() const { return core_.isTrigger(); }
  void setIsTrigger(bool t) { core_.SetTrigger(*this, t); }
  Rigidbody* attachedRigidbody() const { return core_.attachedRigidbody(); }
  ColliderCore& core() { return core_; }
  const ColliderCore& core() const { return core_; }

  void OnEnable() override { core_.Enable(*this); }
  void OnDisable() override { core_.Disable(*this); }

 private:
  ColliderCore core_;
  Vec3 center_{0};
  Vec3 size_{1};
};

class SphereCollider final : public Component {
 public:
  SphereCollider() : core_(ColliderCore::Kind::Sphere) {}
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  bool isTrigger() const { return core_.isTrigger(); }
  void setIsTrigger(bool t) { core_.SetTrigger(*this, t); }
  Rigidbody* attachedRigidbody() const { return core_.attachedRigidbody(); }
  ColliderCore& core() { return core_; }
  const ColliderCore& core() const { return core_; }

  void OnEnable() override { core_.Enable(*this); }
  void OnDisable() override { core_.Disable(*this); }

 private:
  ColliderCore core_;
  Vec3 center_{0};
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Component {
 public:
  CapsuleCollider() : core_(ColliderCore::Kind::Capsule) {}
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  // Full height, end caps included.
  float height() const { return height_; }
  void setHeight(float h);
  // The long axis: 0 x, 1 y, 2 z.
  int direction() const { return direction_; }
  void setDirection(int axis);
  bool isTrigger() const { return core_.isTrigger(); }
  void setIsTrigger(bool t) { core_.SetTrigger(*this, t); }
  Rigidbody* attachedRigidbody() const { return core_.attachedRigidbody(); }
  ColliderCore& core() { return core_; }
  const ColliderCore& core() const { return core_; }

  void OnEnable() override { core_.Enable(*this); }
  void OnDisable() override { core_.Disable(*this); }

 private:
  ColliderCore core_;
  Vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// Gets the collider core of any collider component, or null for other components.
ColliderCore* GetColliderCore(Component& c);

}  // namespace vt
