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

// How the car starts: on its wheels; dropped from a height, with short
// suspension travel, so that it lands hard on the travel's limit; or
// dropped on its side, so that wheels meet the ground nearly edge on.
enum class Start { OnWheels, Square, Dropped, OnItsSide };

// A bumpy mesh, and a car on it: a box body on four raycast wheels, turned as
// the engine turns its vehicles (right x, up y, forward z).
class Drive {
 public:
  Drive(bool ours, Start start) {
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
    ci.m_startWorldTransform = start == Start::OnWheels ? btTransform(btQuaternion(0.3f, 0, 0), btVector3(0, 1.4f, 0))
                               : start == Start::Square  // on its wheels along the world's axes
                                   ? btTransform(btQuaternion::getIdentity(), btVector3(0, 1.4f, 0))
                                   : start == Start::Dropped
                                         ? btTransform(btQuaternion(0.3f, 0, 0), btVector3(0, 3.4f, 0))
                                         : btTransform(btQuaternion(0.3f, 0, 1.4f), btVector3(0, 2.2f, 0));
    body_ = std::make_unique<btRigidBody>(ci);
    body_->setActivationState(DISABLE_DEACTIVATION);
    world_->addRigidBody(body_.get());

    raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(world_.get());
    btRaycastVehicle::btVehicleTuning tuning;
    if (start == Start::Dropped || start == Start::OnItsSide) tuning.m_maxSuspensionTravelCm = 20;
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

  // Steering back and forth, throttle, coasting, then braking; the vehicle
  // updated before the step, as the engine does.
  void Step(int step) {
    const float steer = 0.25f * std::sin(float(step) * 0.03f);
    for (int w = 0; w < 4; ++w) {
      btWheelInfo& info = vehicle_->getWheelInfo(w);
      info.m_steering = w < 2 ? steer : 0;
      info.m_engineForce = step < 240 ? 1500.f : 0.f;
      info.m_brake = step >= 340 ? 5000.f : step >= 270 ? 40.f : 0.f;  // a light brake, then a hard one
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

// The same bits, and for a wheel the same ground or none.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameWheel(const btWheelInfo& x, const btWheelInfo& y) {
  const btWheelInfo::RaycastInfo &a = x.m_raycastInfo, &b = y.m_raycastInfo;
  const auto same3 = [](const btVector3& u, const btVector3& v) {
    return std::memcmp(&u, &v, 3 * sizeof(btScalar)) == 0;
  };
  return Same(x.m_rotation, y.m_rotation) && a.m_isInContact == b.m_isInContact &&
         (a.m_groundObject == nullptr) == (b.m_groundObject == nullptr) &&
         same3(a.m_contactNormalWS, b.m_contactNormalWS) && same3(a.m_contactPointWS, b.m_contactPointWS) &&
         Same(a.m_suspensionLength, b.m_suspensionLength) && same3(a.m_hardPointWS, b.m_hardPointWS) &&
         same3(a.m_wheelDirectionWS, b.m_wheelDirectionWS) && same3(a.m_wheelAxleWS, b.m_wheelAxleWS) &&
         Same(x.m_suspensionRelativeVelocity, y.m_suspensionRelativeVelocity) &&
         Same(x.m_clippedInvContactDotSuspension, y.m_clippedInvContactDotSuspension) &&
         Same(x.m_wheelsSuspensionForce, y.m_wheelsSuspensionForce) && Same(x.m_skidInfo, y.m_skidInfo) &&
         (!a.m_isInContact || same3(x.m_worldTransform.getBasis().getColumn(0),  // the axle, as the friction reads it
                                    y.m_worldTransform.getBasis().getColumn(0)));
}

// The chassis's pose and speeds.
bool SameBody(const btRigidBody& a, const btRigidBody& b) {
  const auto same3 = [](const btVector3& u, const btVector3& v) {
    return std::memcmp(&u, &v, 3 * sizeof(btScalar)) == 0;
  };
  return Same(a.getWorldTransform(), b.getWorldTransform()) && same3(a.getLinearVelocity(), b.getLinearVelocity()) &&
         same3(a.getAngularVelocity(), b.getAngularVelocity());
}

// Turned a little, and square to the world's axes (where the wheels' turns
// hold exact noughts, down to their signs).
class WheelVehicleDriveTest : public ::testing::TestWithParam<Start> {};

TEST_P(WheelVehicleDriveTest, DrivesSteersAndBrakesExactlyAsBulletsOwnVehicle) {
  Drive bullet(false, GetParam()), ours(true, GetParam());
  int grounded = 0, skidding = 0, coasting = 0, braking = 0;
  for (int step = 0; step < 420; ++step) {
    bullet.Step(step);
    ours.Step(step);
    ASSERT_TRUE(SameBody(bullet.body(), ours.body())) << "step " << step;
    for (int w = 0; w < 4; ++w) {
      const btWheelInfo& x = bullet.vehicle().getWheelInfo(w);
      ASSERT_TRUE(SameWheel(x, ours.vehicle().getWheelInfo(w))) << "wheel " << w << " step " << step;
      grounded += x.m_raycastInfo.m_isInContact;
      skidding += x.m_skidInfo < 1;
      const bool rolling = x.m_raycastInfo.m_isInContact && x.m_engineForce == 0;
      coasting += rolling && x.m_brake == 0;
      braking += rolling && x.m_brake != 0;
    }
  }
  // It drove on its wheels, turned, skidded, rolled on without the engine
  // (coasting, then braking), and came to a stop.
  EXPECT_GT(grounded, 4 * 360);
  EXPECT_GT(skidding, 0);
  EXPECT_GT(coasting, 4 * 20);
  EXPECT_GT(braking, 4 * 100);
  EXPECT_GT(bullet.body().getWorldTransform().getOrigin().length(), 15.f);
  EXPECT_LT(bullet.body().getLinearVelocity().length(), 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Start, WheelVehicleDriveTest, ::testing::Values(Start::OnWheels, Start::Square),
                         [](const ::testing::TestParamInfo<Start>& p) {
                           return p.param == Start::OnWheels ? "Turned" : "Square";
                         });

// Wheels in the air, landing at the limit of their travel, and meeting the
// ground nearly edge on (where Bullet gives the suspension no speed).
TEST(WheelVehicleTest, LandsAndMeetsTheGroundEdgeOnExactlyAsBulletsOwnVehicle) {
  for (Start start : {Start::Dropped, Start::OnItsSide}) {
    SCOPED_TRACE(start == Start::Dropped ? "dropped" : "on its side");
    Drive bullet(false, start), ours(true, start);
    int airborne = 0, atLimit = 0, edgeOn = 0;
    for (int step = 0; step < 240; ++step) {
      bullet.Step(step);
      ours.Step(step);
      ASSERT_TRUE(SameBody(bullet.body(), ours.body())) << "step " << step;
      for (int w = 0; w < 4; ++w) {
        const btWheelInfo& x = bullet.vehicle().getWheelInfo(w);
        ASSERT_TRUE(SameWheel(x, ours.vehicle().getWheelInfo(w))) << "wheel " << w << " step " << step;
        if (!x.m_raycastInfo.m_isInContact) {
          ++airborne;
        } else {
          atLimit += x.m_raycastInfo.m_suspensionLength == x.getSuspensionRestLength() - 0.2f;
          edgeOn += x.m_clippedInvContactDotSuspension == btScalar(1.0) / btScalar(0.1);
        }
      }
    }
    EXPECT_GT(airborne, 0);
    if (start == Start::Dropped) {
      EXPECT_GT(atLimit, 0);
    } else {
      EXPECT_GT(edgeOn, 0);
    }
  }
}

}  // namespace
}  // namespace vt::test
