#pragma once
// A wheel: a suspension ray with a tyre, driving the Rigidbody it belongs to
// (the nearest one up its parents).
//
// The wheel object's position plus `center` is the top of the suspension
// (the wheel centre when fully compressed); fully extended, the centre is
// `suspensionDistance` lower along the body's down. Each physics step the
// wheel casts a ray of suspensionDistance + radius down from there against
// the colliders whose layers collide with the wheel object's layer (never its
// own body, never triggers). On contact it pushes the body up with
// spring * compression - damper * (compression speed), drives it with
// motorTorque / radius along the wheel's rolling direction, brakes with
// brakeTorque / radius, and holds it sideways; each force is capped by the
// tyre's grip (friction coefficient times load).
//
// A radius of 0, a disabled component or a kinematic body means no contact
// and no force. Changing the motor torque, brake torque or steering angle
// wakes a sleeping body.
// While braking (brakeTorque > 0) the motor torque is not applied.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/link.h"

namespace vt {

class Rigidbody;

namespace detail {
struct WheelRecord;
}

struct JointSpring {
  float spring = 35000;  // N per metre of compression
  float damper = 4500;   // N per m/s of compression speed
};

struct WheelHit {
  Vec3 point{0};           // where the tyre touches the ground
  Vec3 normal{0};          // of the ground
  Vec3 forwardDir{0};      // rolling direction along the ground
  Vec3 sidewaysDir{0};     // across it
  float force = 0;         // suspension force, N
  float forwardSlip = 0;   // how far the drive or brake asked for exceeds the grip, as a fraction of it (0: grips)
  float sidewaysSlip = 0;  // ground speed along sidewaysDir, m/s
  Component* collider = nullptr;  // the collider under the wheel
};

class WheelCollider final : public Component {
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider&) = default;
  ~WheelCollider() override;

  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  // Metres; 0 means no contact.
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r < 0 ? 0 : r; }
  // Kilograms: the wheel's spin inertia is mass * radius^2 / 2 (how fast torque
  // spins it up when it is off the ground).
  float mass() const { return mass_; }
  void setMass(float kg) { mass_ = kg > 0.01f ? kg : 0.01f; }
  float suspensionDistance() const { return suspensionDistance_; }
  void setSuspensionDistance(float d) { suspensionDistance_ = d < 0 ? 0 : d; }
  JointSpring suspensionSpring() const { return spring_; }
  void setSuspensionSpring(const JointSpring& s) { spring_ = s; }
  // Friction coefficients: the most force the tyre passes along (forward) and
  // across (sideways) its rolling direction, as a multiple of its load.
  float forwardFriction() const { return forwardFriction_; }
  void setForwardFriction(float mu) { forwardFriction_ = mu < 0 ? 0 : mu; }
  float sidewaysFriction() const { return sidewaysFriction_; }
  void setSidewaysFriction(float mu) { sidewaysFriction_ = mu < 0 ? 0 : mu; }

  // N*m; positive drives forward.
  float motorTorque() const { return motorTorque_; }
  void setMotorTorque(float t);
  // N*m, >= 0.
  float brakeTorque() const { return brakeTorque_; }
  void setBrakeTorque(float t);
  // Degrees about the body's up; positive turns right.
  float steerAngle() const { return steerAngle_; }
  void setSteerAngle(float degrees);

  // As of the last physics step.
  bool isGrounded() const;
  // Revolutions per minute; positive rolling forward.
  float rpm() const { return rpm_; }
  // The ground contact of the last step; false when in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // The wheel's centre and rotation (steering and spin included), for its mesh.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  // The same pose in the wheel's own object's space: what a mesh that is a
  // child of that object takes as its local pose (no matrices involved).
  void GetLocalPose(Vec3& position, Quat& rotation) const;
  // Suspension compression of the last step, 0 (extended) to suspensionDistance.
  float compression() const { return compression_; }
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::WheelRecord;
  void Changed();

  Vec3 center_{0};
  float radius_ = 0.5f;
  float mass_ = 20;
  float suspensionDistance_ = 0.3f;
  JointSpring spring_;
  float forwardFriction_ = 1.5f;
  float sidewaysFriction_ = 1.5f;
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;
  // Results of the last step (copied along with settings, reset by the world).
  float rpm_ = 0;
  float spinDegrees_ = 0;
  float compression_ = 0;
  detail::Link<detail::WheelRecord> link_;
};

}  // namespace vt
