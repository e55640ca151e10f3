// The wheels' vehicle against Bullet's own: the same car driven over the same
// bumps in two raw Bullet worlds must move the same to the last bit.
#include "platform/physics/wheel_vehicle.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/raw_bullet_world.h"

namespace vt::test {
namespace {

// A bumpy mesh, and a car on it: a box body on four raycast wheels, turned as
// the engine turns its vehicles (right x, up y, forward z).
class Drive {
 public:
  explicit Drive(bool ours) {
    world_ = raw_.Make();

    constexpr int kN = 41;
    for (int z = 0; z < kN; ++z)
      for (int x = 0; x < kN; ++x) {
        const float fx = float(x) * 2 - 40, fz = float(z) * 2 - 10;
        vertices_.push_back(btVector3(fx, 0.25f * std::sin(fx * 0.7f) * std::cos(fz * 0.5f), fz));
      }
    for (int z = 0; z + 1 < kN; ++z)
      for (int x = 0; x + 1 < kN; ++x) {
        const int a = z * kN + x;
        indices_.insert(indices_.end(), {a, a + kN, a + 1, a + 1, a + kN, a + kN + 1});
      }
    mesh_ =
        std::make_unique<btTriangleIndexVertexArray>(int(indices_.size() / 3), indices_.data(), 3 * int(sizeof(int)),
                                                     int(vertices_.size()), &vertices_[0][0], int(sizeof(btVector3)));
    ground_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true, true);
    // Bullet's own raycaster stands only on rigid bodies.
    groundObject_ = std::make_unique<btRigidBody>(0, nullptr, ground_.get());
    world_->addRigidBody(groundObject_.get());

    box_ = std::make_unique<btBoxShape>(btVector3(1.2f, 0.6f, 2.6f));
    btVector3 inertia;
    box_->calculateLocalInertia(1500, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(1500, nullptr, box_.get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion(0.3f, 0, 0), btVector3(0, 1.4f, 0));
    body_ = std::make_unique<btRigidBody>(ci);
    body_->setActivationState(DISABLE_DEACTIVATION);
    world_->addRigidBody(body_.get());

    raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(world_.get());
    btRaycastVehicle::btVehicleTuning tuning;
    if (ours)
      vehicle_ = std::make_unique<detail::WheelVehicle>(tuning, body_.get(), raycaster_.get());
    else
      vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body_.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int w = 0; w < 4; ++w) {
      const btVector3 at(w % 2 ? -1.1f : 1.1f, -0.7f, w < 2 ? 1.8f : -1.8f);  // below the box
      btWheelInfo& info = vehicle_->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.5f, 0.45f, tuning, w < 2);
      info.m_suspensionStiffness = 30;
      info.m_wheelsDampingCompression = 2.3f;
      info.m_wheelsDampingRelaxation = 4.4f;
      info.m_frictionSlip = 1.6f;
      info.m_rollInfluence = 0.1f;
    }
  }

  ~Drive() {
    world_->removeRigidBody(body_.get());
    world_->removeRigidBody(groundObject_.get());
  }

  // Steering back and forth, throttle, then braking; the vehicle updated
  // before the step, as the engine does.
  void Step(int step) {
    const float steer = 0.25f * std::sin(float(step) * 0.03f);
    for (int w = 0; w < 4; ++w) {
      btWheelInfo& info = vehicle_->getWheelInfo(w);
      info.m_steering = w < 2 ? steer : 0;
      info.m_engineForce = step < 240 ? 1500.f : 0.f;
      info.m_brake = step >= 240 ? 40.f : 0.f;
    }
    vehicle_->updateVehicle(1.f / 60);
    world_->stepSimulation(1.f / 60, 0);
  }

  const btRigidBody& body() const { return *body_; }
  const btRaycastVehicle& vehicle() const { return *vehicle_; }

 private:
  RawBulletWorld raw_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<btVector3> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::unique_ptr<btBvhTriangleMeshShape> ground_;
  std::unique_ptr<btRigidBody> groundObject_;
  std::unique_ptr<btBoxShape> box_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

TEST(WheelVehicleTest, DrivesSteersAndBrakesExactlyAsBulletsOwnVehicle) {
  Drive bullet(false), ours(true);
  int grounded = 0;
  for (int step = 0; step < 420; ++step) {
    bullet.Step(step);
    ours.Step(step);
    const btTransform& a = bullet.body().getWorldTransform();
    const btTransform& b = ours.body().getWorldTransform();
    ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0) << "step " << step;
    for (int w = 0; w < 4; ++w) {
      const btWheelInfo& x = bullet.vehicle().getWheelInfo(w);
      const btWheelInfo& y = ours.vehicle().getWheelInfo(w);
      ASSERT_EQ(std::memcmp(&x.m_rotation, &y.m_rotation, sizeof(btScalar)), 0) << "wheel " << w << " step " << step;
      ASSERT_EQ(x.m_raycastInfo.m_isInContact, y.m_raycastInfo.m_isInContact);
      grounded += x.m_raycastInfo.m_isInContact;
    }
  }
  // It drove on its wheels, turned, and came to a stop.
  EXPECT_GT(grounded, 4 * 380);
  EXPECT_GT(bullet.body().getWorldTransform().getOrigin().length(), 15.f);
  EXPECT_LT(bullet.body().getLinearVelocity().length(), 2.f);
}

}  // namespace
}  // namespace vt::test
