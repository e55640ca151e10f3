/*
 * Drives a four-wheeled test car and compares its ride height, speed, grip and wheel poses with
 * simple vehicle mechanics. MakeCar builds a body with a box and four child wheels, and the tests
 * then act through the wheels' torque, brake and steering settings. Most of them first let the car
 * settle on its springs, because tyre forces depend on the load each wheel carries. The car faces
 * +z with +x to its right, the front wheels steer, and the rear ones drive where only two do. The
 * final test repeats a whole drive in fresh engines and expects the same path.
 */
#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/wheel_collider.h"

namespace vt::test {
namespace {

// At rest each wheel carries 1500 x 9.81 / 4 = 3679 N, which presses a 35000 N/m spring in by
// 0.105 m, about a third of its travel. Changing one of these moves the ride height several tests
// rely on.
constexpr float kMass = 1500, kRadius = 0.4f, kTravel = 0.3f, kSpring = 35000;
constexpr float kG = 9.81f;

// Plain pointers into the scene; destroying the root takes the wheels with it. Tests pick wheels
// by index, so the order matters: 0 and 1 steer, 2 and 3 drive.
struct Car {
  GameObject* root;
  Rigidbody* rb;
  WheelCollider* wheels[4];  // front left, front right, rear left, rear right
};

// A 2 x 1 x 4 m car whose wheels hang 0.3 m below the body's centre.
Car MakeCar(const Vec3& pos) {
  Car car{};
  car.root = GameObject::Create("Car");
  car.root->transform().setPosition(pos);
  car.root->AddComponent<BoxCollider>()->setSize({2, 1, 4});
  // Offsets from the body's centre, even on both axes, so that the weight is shared equally. The
  // axles are 2.8 m apart.
  const Vec3 at[4] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
  for (int i = 0; i < 4; ++i) {
    auto* w = GameObject::Create("Wheel" + std::to_string(i), car.root);
    // Local, so that the car keeps its shape wherever its root was placed.
    w->transform().setLocalPosition(at[i]);
    auto* wc = w->AddComponent<WheelCollider>();
    wc->setRadius(kRadius);
    wc->setSuspensionDistance(kTravel);
    wc->setSuspensionSpring({kSpring, 4500});
    car.wheels[i] = wc;
  }
  car.rb = car.root->AddComponent<Rigidbody>();
  car.rb->setMass(kMass);
  car.rb->setAngularDrag(0);
  return car;
}

class WheelTest : public PhysicsFixture {};

TEST_F(WheelTest, SuspensionCarriesTheBodyAtItsRideHeight) {
  auto* ground = Ground(0);
  Car car = MakeCar({0, 1.5f, 0});
  Seconds(3);
  // Four equal shares of the weight, 3679 N each, and a spring pressed in by 0.105 m. The body's
  // centre should then ride at 0.3 + 0.195 + 0.4 = 0.895 m.
  float load = kMass * kG / 4;
  float compression = load / kSpring;
  // Contact 0.3 + (0.3 - compression) + 0.4 below the body's centre.
  EXPECT_NEAR(car.root->transform().position().y, 0.3f + (kTravel - compression) + kRadius, 0.01f);
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->compression(), compression, 0.005f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, load, load * 0.02f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    // The wheel's centre hangs one radius above the ground, however far the spring is pressed in.
    EXPECT_NEAR(p.y, kRadius, 0.01f);
  }
  EXPECT_EQ(car.wheels[0]->attachedRigidbody(), car.rb);
}

TEST_F(WheelTest, MotorTorqueDrivesTheBodyAndTheWheelsRoll) {
  Ground(0);
  Car car = MakeCar({0, 1, 0});
  Seconds(1);
  const float torque = 800;  // 2000 N a wheel, well within grip
  car.wheels[2]->setMotorTorque(torque);
  car.wheels[3]->setMotorTorque(torque);
  Seconds(2);
  // Two wheels push with 800 / 0.4 = 2000 N each; 4000 N on 1500 kg for two seconds gives 5.33
  // m/s.
  float expected = 2 * torque / kRadius / kMass * 2;
  Vec3 v = car.rb->velocity();
  EXPECT_NEAR(v.z, expected, expected * 0.05f);
  EXPECT_NEAR(v.x, 0, 0.01f);
  float rpm = v.z / kRadius * 60 / (2 * 3.14159265f);
  // A front wheel gets no torque, so the ground alone turns it: 5.33 m/s at a radius of 0.4 is
  // 13.3 rad/s, about 127 rpm.
  EXPECT_NEAR(car.wheels[0]->rpm(), rpm, rpm * 0.02f);
  // Negative torque drives backwards.
  for (auto* w : car.wheels) w->setMotorTorque(-2 * torque);
  // In these two seconds the car has to lose its forward 5.3 m/s and then gather speed backwards.
  Seconds(2);
  EXPECT_LT(car.rb->velocity().z, -1);
}

// The torque asks for 50000 N a wheel, but friction passes on only 0.2 of the load. As all four
// wheels drive, the whole weight counts, and the car gains 0.2 g, or 1.96 m/s in a second,
// whatever its mass.
TEST_F(WheelTest, GripCapsTheDriveForce) {
  Ground(0);
  Car car = MakeCar({0, 1, 0});
  for (auto* w : car.wheels) w->setForwardFriction(0.2f);
  Seconds(1);
  for (auto* w : car.wheels) w->setMotorTorque(20000);  // far more than 0.2 g of grip
  Seconds(1);
  EXPECT_NEAR(car.rb->velocity().z, 0.2f * kG, 0.2f);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  // The wheels spin faster than the car moves, which must show up as forward slip.
  EXPECT_GT(hit.forwardSlip, 1);
}

TEST_F(WheelTest, BrakesStopTheCarAndHoldItOnASlope) {
  Ground(0);
  Car car = MakeCar({0, 1, 0});
  Seconds(0.5f);
  car.rb->setVelocity({0, 0, 15});
  // 3000 over a radius of 0.4 asks for 7500 N a wheel against the car's motion. Once it has
  // stopped, the brakes must hold it and not push it backwards.
  for (auto* w : car.wheels) w->setBrakeTorque(3000);
  Seconds(3);
  EXPECT_NEAR(glm::length(car.rb->velocity()), 0, 0.05f);
  // A slope of 10 degrees: held by the brakes, rolling without them.
  auto* ramp = Box("Ramp", {100, -1, 0}, {60, 2, 60});
  ramp->transform().setEulerAngles({10, 0, 0});
  Car parked = MakeCar({100, 2.2f, 0});
  // Tilted like the ramp, so that all four wheels come down on it together.
  parked.root->transform().setEulerAngles({10, 0, 0});
  for (auto* w : parked.wheels) w->setBrakeTorque(3000);
  Seconds(3);
  EXPECT_LT(glm::length(parked.rb->velocity()), 0.05f);
  for (auto* w : parked.wheels) w->setBrakeTorque(0);
  Seconds(2);
  // Gravity along a slope of 10 degrees is 9.81 x sin 10, about 1.7 m/s gained each second, so a
  // free car passes 1 m/s well within the two seconds.
  EXPECT_GT(glm::length(parked.rb->velocity()), 1);
}

TEST_F(WheelTest, PositiveSteeringTurnsRight) {
  Ground(0);
  Car car = MakeCar({0, 1, 0});
  Seconds(0.5f);
  car.rb->setVelocity({0, 0, 8});
  car.wheels[0]->setSteerAngle(15);
  car.wheels[1]->setSteerAngle(15);
  Seconds(1.5f);
  // Without slip, axles 2.8 m apart and wheels turned by 15 degrees give a circle of about 10.4 m
  // radius, and 12 m of driving would end some 6 m to the right. The bound of 1 checks the side,
  // not the radius.
  EXPECT_GT(car.root->transform().position().x, 1);
  EXPECT_GT(car.rb->velocity().x, 1);
  Vec3 p;
  Quat q;
  car.wheels[0]->GetWorldPose(p, q);
  // The wheel's axle is turned 15 degrees right of the body's (spin does not move the axle).
  Quat body = car.root->transform().rotation();
  EXPECT_NEAR(SignedAngle(body * kRight, q * kRight, body * kUp), 15, 0.5f);
  // The local pose, placed by the wheel's object, is the same pose (turning,
  // compressed, spinning) for every wheel.
  for (WheelCollider* w : car.wheels) {
    Vec3 lp, wp;
    Quat lq, wq;
    w->GetWorldPose(wp, wq);
    w->GetLocalPose(lp, lq);
    const Transform& t = w->transform();
    EXPECT_NEAR(glm::distance(t.TransformPoint(lp), wp), 0, 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
    // squaring accepts both.
    EXPECT_NEAR(glm::dot(t.rotation() * lq, wq) * glm::dot(t.rotation() * lq, wq), 1, 1e-5f);
  }
}

// Each case takes the wheels' contact away in a different manner, and the body must then sink
// until its box lies on the ground. The same car then has to rise again once the wheels are
// restored.
TEST_F(WheelTest, WheelsWithoutContactLetTheBodyDown) {
  struct Case {
    const char* what;
    void (*apply)(Car&);
  };
  const Case cases[] = {
      {"radius 0",
       [](Car& c) {
         for (auto* w : c.wheels) w->setRadius(0);
       }},
      {"disabled",
       [](Car& c) {
         for (auto* w : c.wheels) w->setEnabled(false);
       }},
      {"ignored layer",
       [](Car& c) {
         Physics::IgnoreLayerCollision(14, 0);
         // Only the wheel objects change layer. The body's own box still collides with the ground
         // and catches the car.
         for (auto* w : c.wheels) w->gameObject()->setLayer(14);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* ground = Ground(0);
    Car car = MakeCar({0, 1.2f, 0});
    Seconds(2);
    // The ride height is 0.895, so this proves that the car stood on its wheels before they were
    // taken away.
    ASSERT_GT(car.root->transform().position().y, 0.8f);
    c.apply(car);
    Seconds(2);
    EXPECT_NEAR(car.root->transform().position().y, 0.5f, 0.03f);  // on its box
    for (auto* w : car.wheels) EXPECT_FALSE(w->isGrounded());
    // And back on its wheels.
    for (auto* w : car.wheels) {
      // All three settings are put back whichever case ran, so one loop undoes any of them.
      w->setRadius(kRadius);
      w->setEnabled(true);
      w->gameObject()->setLayer(0);
    }
    Seconds(2);
    EXPECT_GT(car.root->transform().position().y, 0.8f);
    // The car and its ground both go, since the next case builds new ones in the same place.
    GameObject::Destroy(car.root);
    GameObject::Destroy(ground);
    Frames(1);
  }
}

// Wheels find what lies under them wherever the world holds it: a static
// collider where it was moved to and gone once destroyed, another body, never
// a trigger.
TEST_F(WheelTest, WheelsStandOnMovedStaticsAndOtherBodiesButNotTriggers) {
  // Comes to 0.895 m; the checks below add the height of whatever the car stands on.
  const float ride = 0.3f + (kTravel - kMass * kG / 4 / kSpring) + kRadius;  // centre above the ground
  auto* ground = Ground(0);
  auto* trigger = Box("Trigger", {0, 0.5f, 0}, {20, 1, 20});
  trigger->GetComponent<BoxCollider>()->setIsTrigger(true);
  Car car = MakeCar({0, 1.5f, 0});
  Seconds(3);
  // The trigger's top is at 1, so wheels that stood on it would hold the centre near 1.9 instead.
  EXPECT_NEAR(car.root->transform().position().y, ride, 0.01f) << "stands through the trigger";

  auto* raised = Box("Raised", {500, 0, 0}, {20, 1, 20});  // its top at 0.5, far off
  // The frame lets the world take the collider in at its far place, so the move that follows is a
  // real move and not its first placing.
  Frames(1);
  raised->transform().setPosition({0, 0, 0});
  car.rb->WakeUp();  // a resting body keeps its last contacts
  Seconds(3);
  EXPECT_NEAR(car.root->transform().position().y, 0.5f + ride, 0.01f) << "stands on the moved ground";

  auto* deck = Box("Deck", {0, 0.5f + 0.5f, 0}, {8, 1, 8});
  // Kinematic, so that a deck of mass 1 does not give way under 1500 kg. Its top is at 1.5.
  Body(deck, 1)->setIsKinematic(true);
  car.root->transform().setPosition({0, 1.0f + 1.5f, 0});
  Seconds(3);
  EXPECT_NEAR(car.root->transform().position().y, 1.5f + ride, 0.01f) << "stands on a body";
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  // The hit names the deck's own collider even though it belongs to a body.
  EXPECT_EQ(hit.collider, deck->GetComponent<BoxCollider>());

  GameObject::Destroy(deck);
  GameObject::Destroy(raised);
  GameObject::Destroy(ground);
  // The destroyed objects have to be gone before the car is woken, because the frame after that
  // looks for ground again.
  Frames(1);
  car.rb->WakeUp();
  Frames(1);
  for (auto* w : car.wheels) EXPECT_FALSE(w->isGrounded()) << "nothing left under it";
}

TEST_F(WheelTest, KinematicBodyIgnoresItsWheelsAndMotorTorqueWakesASleepingOne) {
  Ground(0);
  Car car = MakeCar({0, 1, 0});
  Seconds(3);
  car.rb->setIsKinematic(true);
  for (auto* w : car.wheels) w->setMotorTorque(2000);
  Vec3 held = car.root->transform().position();
  Seconds(1);
  // An exact match: the torque set on every wheel must not shift a kinematic body at all. Its
  // wheels report no ground either.
  EXPECT_EQ(car.root->transform().position(), held);
  for (auto* w : car.wheels) EXPECT_FALSE(w->isGrounded());
  car.rb->setIsKinematic(false);
  // Motor torque wakes a sleeping body, so it has to be zero before Sleep can last.
  for (auto* w : car.wheels) w->setMotorTorque(0);
  Seconds(0.5f);
  car.rb->Sleep();
  Seconds(0.5f);
  EXPECT_TRUE(car.rb->IsSleeping());
  car.wheels[2]->setMotorTorque(500);
  Seconds(1);
  EXPECT_FALSE(car.rb->IsSleeping());
  // 500 at a radius of 0.4 is 1250 N, which brings 1500 kg to about 0.83 m/s in the second.
  EXPECT_GT(car.rb->velocity().z, 0.5f);
}

TEST_F(WheelTest, WheelMassSetsHowFastTorqueSpinsAWheelInTheAir) {
  Car car = MakeCar({0, 100, 0});
  car.rb->setUseGravity(false);
  car.wheels[0]->setMass(20);
  car.wheels[1]->setMass(40);
  car.wheels[0]->setMotorTorque(16);
  car.wheels[1]->setMotorTorque(16);
  Seconds(1);
  // A solid disc: half of mass times radius squared, 1.6 for 20 kg. A torque of 16 then gives 10
  // rad/s after one second, about 95 rpm, and twice the mass gives half of that. In the air
  // nothing else acts on the spin.
  float inertia = 0.5f * 20 * kRadius * kRadius;
  float rpm = 16 / inertia * 60 / (2 * 3.14159265f);
  EXPECT_NEAR(car.wheels[0]->rpm(), rpm, rpm * 0.03f);
  EXPECT_NEAR(car.wheels[1]->rpm(), rpm / 2, rpm * 0.03f);
}

TEST_F(WheelTest, WheelsDriveOnHeightfieldsAndMeshes) {
  auto h = std::make_shared<Heightfield>();
  h->columns = h->rows = 33;
  h->size = {200, 200};
  h->heights.assign(33 * 33, 2.f);
  auto* terrain = GameObject::Create("Terrain");
  // A height field starts at its corner, so this puts the middle of the 200 m square at the
  // origin.
  terrain->transform().setPosition({-100, 0, -100});
  terrain->AddComponent<TerrainCollider>()->setTerrainData(h);
  auto mesh = std::make_shared<PhysicsMesh>();
  // The deck lies at height 5 above terrain at height 2, so a car that fell through the mesh would
  // show in the height comparison below.
  mesh->vertices = {{-10, 5, -10}, {10, 5, -10}, {-10, 5, 10}, {10, 5, 10}};
  mesh->indices = {0, 2, 1, 1, 2, 3};
  GameObject::Create("Deck")->transform().setPosition({50, 0, 0});
  GameObject::Find("Deck")->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  Car onTerrain = MakeCar({0, 3.5f, 0});
  Car onDeck = MakeCar({50, 6.5f, 0});
  Seconds(2);
  for (auto* w : onTerrain.wheels) EXPECT_TRUE(w->isGrounded());
  for (auto* w : onDeck.wheels) EXPECT_TRUE(w->isGrounded());
  // Each car is measured from its own surface: the same car must ride equally high on a flat
  // height field and on a flat mesh.
  EXPECT_NEAR(onTerrain.root->transform().position().y - 2, onDeck.root->transform().position().y - 5, 0.01f);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Each run has its own engine, so nothing carries over from the first to the second. Changing
// steering and torque keeps suspension, grip and turning all at work for 600 steps, ten seconds.
TEST(WheelDeterminismTest, SameDriveGivesTheSamePath) {
  auto run = [] {
    Engine e;
    e.log().SetStderr(false);
    auto* g = GameObject::Create("Ground");
    g->transform().setPosition({0, -1, 0});
    g->AddComponent<BoxCollider>()->setSize({400, 2, 400});
    Car car = MakeCar({0, 1, 0});
    std::vector<float> path;
    for (int i = 0; i < 600; ++i) {
      for (int w = 0; w < 2; ++w) car.wheels[w]->setSteerAngle(20 * std::sin(i * 0.02f));
      // Swings between 200 and 1000, so the car is always driven forwards.
      for (int w = 2; w < 4; ++w) car.wheels[w]->setMotorTorque(600 + 400 * std::sin(i * 0.05f));
      e.Step(1.f / 60);
      Vec3 p = car.root->transform().position();
      path.insert(path.end(), {p.x, p.y, p.z});
    }
    return path;
  };
  auto a = run();
  // The path ends in x, y, z, so these are the last x and z. Without this check two cars that
  // never moved would also compare equal.
  EXPECT_GT(std::fabs(a[a.size() - 3]) + std::fabs(a.back()), 20);  // it went somewhere
  EXPECT_EQ(a, run());
}

}  // namespace
}  // namespace vt::test
