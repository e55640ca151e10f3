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
// on the ground. Here that column is all that is worked out before the rays,
// from the same arithmetic; the other steps are Bullet's own, in its order,
// so the vehicle moves as Bullet's does to the last bit.
//
// Left out, and so not to be read from this vehicle: getWheelTransformWS's
// centre and its up and forward columns (a wheel's pose is the wheel
// collider's to tell), and getCurrentSpeedKmHour.
class WheelVehicle final : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;
  void updateVehicle(btScalar step) override;

 private:
  // The axle column of the wheel's world basis, as Bullet's wheel transform
  // has it.
  void UpdateAxle(btWheelInfo& wheel);
};

}  // namespace vt::detail
