#include "platform/physics/wheel_vehicle.h"

namespace vt::detail {

void WheelVehicle::UpdateAxle(btWheelInfo& wheel) {
  const btMatrix3x3& chassis = getChassisWorldTransform().getBasis();
  const btVector3 up = -(chassis * wheel.m_wheelDirectionCS);
  const btVector3 right = chassis * wheel.m_wheelAxleCS;
  // The steering turn about the wheel's up, then its roll about the axle,
  // applied to the wheel's own axes, whose axle column is the axle reversed.
  const btMatrix3x3 turn =
      btMatrix3x3(btQuaternion(up, wheel.m_steering)) * btMatrix3x3(btQuaternion(right, -wheel.m_rotation));
  const btVector3 axle = turn * -right;
  btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
  for (int row = 0; row < 3; ++row) basis[row][getRightAxis()] = axle[row];
}

void WheelVehicle::updateVehicle(btScalar step) {
  for (int i = 0; i < getNumWheels(); ++i) UpdateAxle(m_wheelInfo[i]);
  for (int i = 0; i < getNumWheels(); ++i) rayCast(m_wheelInfo[i]);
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
