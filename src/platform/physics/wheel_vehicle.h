#pragma once
// Private to the physics library: Bullet's raycast vehicle, with the part of
// its update that nothing reads left out.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace vt::detail {

// Bullet's vehicle update begins by working out every wheel's whole world
// transform (its mounting, its direction and axle in world space, a steering
// and a rolling rotation, its forward direction, its centre), then casts the
// rays, which work out the mounting, direction and axle again. Of the rest
// only the friction reads anything: the wheel basis's axle column, for wheels
// on the ground. Here each wheel's mounting, direction and axle are worked
// out once, the ray cast and its result taken as Bullet's rayCast takes
// them, and for a wheel that meets the ground the axle column worked out
// from them with the same arithmetic; the other steps are Bullet's own, in
// its order, so the vehicle moves as Bullet's does to the last bit.
//
// The friction is Bullet's too, step for step, less the work whose result
// is thrown away or is nought for the fixed body every wheel on the ground
// touches (updateFriction below).
//
// Left out, and so not to be read from this vehicle: getWheelTransformWS's
// centre and its up and forward columns (a wheel's pose is the wheel
// collider's to tell), its axle column while the wheel is off the ground,
// and getCurrentSpeedKmHour.
class WheelVehicle final : public btRaycastVehicle {
 public:
  WheelVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* raycaster);
  void updateVehicle(btScalar step) override;
  // Bullet's updateFriction, with the same numbers: it keeps each wheel's
  // axle and forward direction on the ground, and pushes the chassis
  // sideways, forward and back. The ground is Bullet's fixed body, which
  // never moves and takes no push, so its share of every sum (a nought
  // added to a number that is not) is left out, as is the relative speed
  // Bullet's bilateral solve works out and then overwrites. A wheel on any
  // other body, or a chassis with no mass, goes to Bullet's own.
  void updateFriction(btScalar step) override;

 private:
  // Bullet's rayCast for the wheel (its world mounting, direction and axle,
  // the ray, the suspension's length and speed from what it meets), with the
  // axle column of the wheel's world basis when it meets the ground.
  void Cast(btWheelInfo& wheel, const btTransform& chassis);
  // That axle column, as Bullet's wheel transform has it.
  void UpdateAxle(btWheelInfo& wheel) const;

  // Bullet's resolveSingleBilateral of the chassis at `at` against the
  // fixed body, along `axle` (of about unit length): the sideways impulse.
  btScalar Sideways(const btVector3& at, const btVector3& axle) const;

  btVehicleRaycaster* raycaster_;
  btRigidBody* fixed_;  // Bullet's fixed body, which a wheel on the ground is said to touch
  // The friction's per-wheel directions and impulses (Bullet's own arrays
  // for them are its private part, and nothing reads them).
  btAlignedObjectArray<btVector3> axle_, forward_;
  btAlignedObjectArray<btScalar> sideImpulse_, forwardImpulse_;
};

}  // namespace vt::detail
