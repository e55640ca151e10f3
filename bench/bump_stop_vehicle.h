#pragma once
// Bullet's raycast vehicle with the engine's bump stops, for the benchmarks'
// raw side: past full compression a stop 12 times stiffer than the spring
// (damped alike) pushes back while the wheel still closes, right after the
// suspension's own update, as the engine's wheels do.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>

class BumpStopVehicle : public btRaycastVehicle {
 public:
  BumpStopVehicle(const btVehicleTuning& t, btRigidBody* body, btVehicleRaycaster* r, float spring, float damper)
      : btRaycastVehicle(t, body, r), spring_(spring), damper_(damper) {}
  void updateAction(btCollisionWorld* world, btScalar dt) override {
    btRaycastVehicle::updateAction(world, dt);
    constexpr float kStiffer = 12;
    btRigidBody& body = *getRigidBody();
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& info = getWheelInfo(i);
      if (info.m_wheelsRadius <= 0 || !info.m_raycastInfo.m_isInContact) continue;
      const btVector3& down = info.m_raycastInfo.m_wheelDirectionWS;
      const btVector3& contact = info.m_raycastInfo.m_contactPointWS;
      float over = info.m_wheelsRadius - (contact - info.m_raycastInfo.m_hardPointWS).dot(down);
      if (over <= 0) continue;
      btVector3 rel = contact - body.getCenterOfMassPosition();
      float closing = body.getVelocityInLocalPoint(rel).dot(down);
      if (closing <= 0) continue;
      float force = kStiffer * spring_ * over + std::sqrt(kStiffer) * damper_ * closing;
      body.applyImpulse(-down * (force * dt), rel);
    }
  }

 private:
  float spring_, damper_;
};
