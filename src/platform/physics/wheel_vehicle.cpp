#include "platform/physics/wheel_vehicle.h"

// Bullet's scale of the sideways friction (1), which its own updateFriction reads.
extern btScalar sideFrictionStiffness2;

namespace vt::detail {

WheelVehicle::WheelVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* raycaster)
    : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster), fixed_(&getFixedBody()) {}

void WheelVehicle::UpdateAxle(btWheelInfo& wheel) const {
  const btVector3 up = -wheel.m_raycastInfo.m_wheelDirectionWS;
  const btVector3& right = wheel.m_raycastInfo.m_wheelAxleWS;
  // The steering turn about the wheel's up, then its roll about the axle,
  // applied to the wheel's own axes, whose axle column is the axle reversed.
  const btMatrix3x3 turn =
      btMatrix3x3(btQuaternion(up, wheel.m_steering)) * btMatrix3x3(btQuaternion(right, -wheel.m_rotation));
  const btVector3 axle = turn * -right;
  btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
  for (int row = 0; row < 3; ++row) basis[row][getRightAxis()] = axle[row];
}

void WheelVehicle::Cast(btWheelInfo& wheel, const btTransform& chassis) {
  btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
  ray.m_isInContact = false;
  ray.m_hardPointWS = chassis(wheel.m_chassisConnectionPointCS);
  ray.m_wheelDirectionWS = chassis.getBasis() * wheel.m_wheelDirectionCS;
  ray.m_wheelAxleWS = chassis.getBasis() * wheel.m_wheelAxleCS;

  const btScalar rest = wheel.m_suspensionRestLength1;
  const btScalar length = rest + wheel.m_wheelsRadius;
  ray.m_contactPointWS = ray.m_hardPointWS + ray.m_wheelDirectionWS * length;
  btVehicleRaycaster::btVehicleRaycasterResult hit;
  const void* ground = raycaster_->castRay(ray.m_hardPointWS, ray.m_contactPointWS, hit);
  ray.m_groundObject = nullptr;
  if (!ground) {  // the wheel hangs at rest
    ray.m_suspensionLength = rest;
    wheel.m_suspensionRelativeVelocity = 0;
    ray.m_contactNormalWS = -ray.m_wheelDirectionWS;
    wheel.m_clippedInvContactDotSuspension = 1;
    return;
  }
  ray.m_contactNormalWS = hit.m_hitNormalInWorld;
  ray.m_isInContact = true;
  ray.m_groundObject = fixed_;
  UpdateAxle(wheel);  // read by the friction, for wheels on the ground only
  // The suspension as long as the hit leaves it, within its travel.
  ray.m_suspensionLength = hit.m_distFraction * length - wheel.m_wheelsRadius;
  const btScalar shortest = rest - wheel.m_maxSuspensionTravelCm * btScalar(0.01);
  const btScalar longest = rest + wheel.m_maxSuspensionTravelCm * btScalar(0.01);
  if (ray.m_suspensionLength < shortest) ray.m_suspensionLength = shortest;
  if (ray.m_suspensionLength > longest) ray.m_suspensionLength = longest;
  ray.m_contactPointWS = hit.m_hitPointInWorld;
  // How fast it shortens, from the chassis's speed at the contact along the
  // ground's normal.
  const btScalar denominator = ray.m_contactNormalWS.dot(ray.m_wheelDirectionWS);
  const btRigidBody& body = *getRigidBody();
  const btVector3 velocity = body.getVelocityInLocalPoint(ray.m_contactPointWS - body.getCenterOfMassPosition());
  const btScalar along = ray.m_contactNormalWS.dot(velocity);
  if (denominator >= btScalar(-0.1)) {
    wheel.m_suspensionRelativeVelocity = 0;
    wheel.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
  } else {
    const btScalar inverse = btScalar(-1.) / denominator;
    wheel.m_suspensionRelativeVelocity = along * inverse;
    wheel.m_clippedInvContactDotSuspension = inverse;
  }
}

void WheelVehicle::updateVehicle(btScalar step) {
  const btTransform chassisWorld = getChassisWorldTransform();
  for (int i = 0; i < getNumWheels(); ++i) Cast(m_wheelInfo[i], chassisWorld);
  updateSuspension(step);
  btRigidBody& chassis = *getRigidBody();
  for (int i = 0; i < getNumWheels(); ++i) {
    const btWheelInfo& wheel = m_wheelInfo[i];
    const btScalar force = wheel.m_wheelsSuspensionForce > wheel.m_maxSuspensionForce ? wheel.m_maxSuspensionForce
                                                                                      : wheel.m_wheelsSuspensionForce;
    chassis.applyImpulse(wheel.m_raycastInfo.m_contactNormalWS * force * step,
                         wheel.m_raycastInfo.m_contactPointWS - chassis.getCenterOfMassPosition());
  }
  updateFriction(step);
  // The wheels roll with the ground along the chassis's forward direction;
  // off the ground they keep turning, slowing by 1 % a step.
  for (int i = 0; i < getNumWheels(); ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    const btVector3 velocity =
        chassis.getVelocityInLocalPoint(wheel.m_raycastInfo.m_hardPointWS - chassis.getCenterOfMassPosition());
    if (wheel.m_raycastInfo.m_isInContact) {
      const btMatrix3x3& basis = getChassisWorldTransform().getBasis();
      const int f = getForwardAxis();
      btVector3 forward(basis[0][f], basis[1][f], basis[2][f]);
      const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
      forward -= normal * forward.dot(normal);
      wheel.m_deltaRotation = (forward.dot(velocity) * step) / wheel.m_wheelsRadius;
    }
    wheel.m_rotation += wheel.m_deltaRotation;
    wheel.m_deltaRotation *= btScalar(0.99);
  }
}

btScalar WheelVehicle::Sideways(const btVector3& at, const btVector3& axle) const {
  if (axle.length2() > btScalar(1.1)) return 0;
  const btRigidBody& chassis = *getRigidBody();
  const btVector3 arm = at - chassis.getCenterOfMassPosition();
  // The fixed body's speed at the point is nought, so the relative speed is
  // the chassis's. Of the Jacobian's diagonal (the chassis's inverse mass and
  // its turning part, the fixed body's nought of each) the sum is the
  // chassis's alone, as the chassis's part is more than nought.
  const btVector3 velocity = chassis.getVelocityInLocalPoint(arm);
  const btVector3 turning = chassis.getCenterOfMassTransform().getBasis().transpose() * arm.cross(axle);
  const btScalar diagonal = chassis.getInvMass() + (chassis.getInvInertiaDiagLocal() * turning).dot(turning);
  const btScalar inverse = btScalar(1.) / diagonal;
  const btScalar damping = btScalar(0.2);
  return -damping * axle.dot(velocity) * inverse;
}

void WheelVehicle::updateFriction(btScalar step) {
  const int n = getNumWheels();
  if (!n) return;
  btRigidBody& chassis = *getRigidBody();
  bool own = chassis.getInvMass() != 0;
  for (int i = 0; i < n && own; ++i)
    own = !m_wheelInfo[i].m_raycastInfo.m_groundObject || m_wheelInfo[i].m_raycastInfo.m_groundObject == fixed_;
  if (!own) {
    btRaycastVehicle::updateFriction(step);
    return;
  }
  axle_.resize(n);
  forward_.resize(n);
  sideImpulse_.resize(n);
  forwardImpulse_.resize(n);
  int onGround = 0;
  for (int i = 0; i < n; ++i) {
    if (m_wheelInfo[i].m_raycastInfo.m_groundObject) ++onGround;
    sideImpulse_[i] = 0;
    forwardImpulse_[i] = 0;
  }

  // Sideways: the axle along the ground, and the impulse that stops the
  // wheel sliding along it.
  const int right = getRightAxis();
  for (int i = 0; i < n; ++i) {
    const btWheelInfo& wheel = m_wheelInfo[i];
    if (!wheel.m_raycastInfo.m_groundObject) continue;
    const btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
    btVector3& axle = axle_[i];
    axle = -btVector3(basis[0][right], basis[1][right], basis[2][right]);  // the wheel's axes have the axle reversed
    const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
    const btScalar along = axle.dot(normal);
    axle -= normal * along;
    axle = axle.normalize();
    forward_[i] = normal.cross(axle);
    forward_[i].normalize();
    sideImpulse_[i] = Sideways(wheel.m_raycastInfo.m_contactPointWS, axle);
    sideImpulse_[i] *= sideFrictionStiffness2;
  }

  // Forward: the engine's push, or rolling resistance up to the brake's
  // hold; a wheel asked for more than its grip skids.
  const btScalar sideFactor = btScalar(1.), forwardFactor = 0.5;
  bool sliding = false;
  for (int i = 0; i < n; ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    const bool grounded = wheel.m_raycastInfo.m_groundObject != nullptr;
    btScalar rolling = 0.f;
    if (grounded) {
      if (wheel.m_engineForce != 0.f) {
        rolling = wheel.m_engineForce * step;
      } else {
        // Bullet's calcRollingFriction, against the fixed body (whose
        // impulse denominator and speed are nought).
        const btScalar most = wheel.m_brake ? wheel.m_brake : btScalar(0.f);
        const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
        const btScalar inverse = btScalar(1.f) / chassis.computeImpulseDenominator(at, forward_[i]);
        const btVector3 velocity = chassis.getVelocityInLocalPoint(at - chassis.getCenterOfMassPosition());
        rolling = -forward_[i].dot(velocity) * inverse / btScalar(onGround);
        btSetMin(rolling, most);
        btSetMax(rolling, -most);
      }
    }
    forwardImpulse_[i] = btScalar(0.);
    wheel.m_skidInfo = btScalar(1.);
    if (grounded) {
      const btScalar most = wheel.m_wheelsSuspensionForce * step * wheel.m_frictionSlip;
      const btScalar mostSquared = most * most;
      forwardImpulse_[i] = rolling;
      const btScalar x = forwardImpulse_[i] * forwardFactor;
      const btScalar y = sideImpulse_[i] * sideFactor;
      const btScalar squared = x * x + y * y;
      if (squared > mostSquared) {
        sliding = true;
        wheel.m_skidInfo *= most / btSqrt(squared);
      }
    }
  }
  if (sliding)
    for (int i = 0; i < n; ++i)
      if (sideImpulse_[i] != btScalar(0.) && m_wheelInfo[i].m_skidInfo < btScalar(1.)) {
        forwardImpulse_[i] *= m_wheelInfo[i].m_skidInfo;
        sideImpulse_[i] *= m_wheelInfo[i].m_skidInfo;
      }

  // The impulses on the chassis (the fixed body takes none), the sideways
  // one at the wheel's height scaled by its roll influence.
  for (int i = 0; i < n; ++i) {
    const btWheelInfo& wheel = m_wheelInfo[i];
    btVector3 arm = wheel.m_raycastInfo.m_contactPointWS - chassis.getCenterOfMassPosition();
    if (forwardImpulse_[i] != btScalar(0.)) chassis.applyImpulse(forward_[i] * forwardImpulse_[i], arm);
    if (sideImpulse_[i] != btScalar(0.)) {
      const btVector3 push = axle_[i] * sideImpulse_[i];
      const btVector3 up = chassis.getCenterOfMassTransform().getBasis().getColumn(getUpAxis());
      arm -= up * (up.dot(arm) * (1.f - wheel.m_rollInfluence));
      chassis.applyImpulse(push, arm);
    }
  }
}

}  // namespace vt::detail
