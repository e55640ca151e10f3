#include "platform/physics/wheel_vehicle.h"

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

}  // namespace vt::detail
