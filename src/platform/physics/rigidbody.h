#pragma once
// A rigid body: the object (with the colliders on it and on its children,
// down to the next Rigidbody) moves under physics.
//
// After each physics step the body's pose is written to its object's
// transform. Setting the transform (position, rotation, or a parent's) moves
// the body there at the next step, keeping its velocity: a teleport.
// MovePosition/MoveRotation move a kinematic body smoothly instead, so that it
// pushes what it meets.
//
// Drag: every step the velocity is multiplied by 1 / (1 + drag * step), and the
// angular velocity likewise with angularDrag.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/link.h"

namespace vt {

namespace detail {
struct BodyRecord;
}

enum class ForceMode {
  Force,          // newtons, spread over the next step
  Acceleration,   // m/s^2 over the next step, whatever the mass
  Impulse,        // N*s, at once
  VelocityChange  // m/s, at once, whatever the mass
};

enum class RigidbodyInterpolation {
  None,
  // Rendering sees the body between its last two physics poses; game code
  // always sees the physics pose.
  Interpolate
};

// Bit flags for Rigidbody::constraints.
namespace RigidbodyConstraints {
inline constexpr unsigned None = 0;
inline constexpr unsigned FreezePositionX = 1u << 1;
inline constexpr unsigned FreezePositionY = 1u << 2;
inline constexpr unsigned FreezePositionZ = 1u << 3;
inline constexpr unsigned FreezeRotationX = 1u << 4;
inline constexpr unsigned FreezeRotationY = 1u << 5;
inline constexpr unsigned FreezeRotationZ = 1u << 6;
inline constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& o) = default;
  ~Rigidbody() override;

  // Kilograms, > 0.
  float mass() const { return mass_; }
  void setMass(float kg);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  // A kinematic body is moved only by its transform and MovePosition; forces,
  // gravity and wheels do nothing to it, and it pushes dynamic bodies. Turning
  // it on stops the body dead.
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  unsigned constraints() const { return constraints_; }
  void setConstraints(unsigned flags);

  // Centre of mass in the object's local space. Unless set, it is the
  // volume-weighted centre of the body's solid colliders.
  Vec3 centerOfMass() const;
  void setCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // World space, m/s and rad/s. Setting wakes the body.
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // Velocity of the body at a world point.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // The body's pose (its object's, as physics last placed it).
  Vec3 position() const;
  Quat rotation() const;
  // Kinematic bodies: move there during the next step (dynamic bodies are teleported).
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // Forces wake the body. Force and Acceleration act during the next step only.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  // A sleeping body stands still and costs nothing until a force, a velocity,
  // a wheel's torque or a contact wakes it. Bodies fall asleep by themselves
  // after resting for a while.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::BodyRecord;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  unsigned constraints_ = RigidbodyConstraints::None;
  bool customCenterOfMass_ = false;
  Vec3 centerOfMass_{0};
  // Set before the body joins the world; handed over when it does.
  Vec3 pendingVelocity_{0};
  Vec3 pendingAngularVelocity_{0};
  bool pendingSleep_ = false;
  detail::Link<detail::BodyRecord> link_;
};

}  // namespace vt
