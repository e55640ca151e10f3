// The traffic driver on the road: waking, signals, queues, following
// distance, its speed rule, and the race-state holds.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/core/time.h"
#include "platform/vehicle/waypoint_container.h"
#include "traffic_fixture.h"

namespace vt::test {
namespace {

// Shared helper for the tests below. A test that needs other distances, or two cars, calls Car and
// PlacePlayer itself.
class TrafficDriverTest : public TrafficFixture {
 protected:
  // A car on a line along `yaw`, started (the bus near), driving.
  MovingAICar* Driving(float yaw = 0, float at = 10, size_t index = 0) {
    // The bus goes 40 units to the car's right, near enough to start it but out of its lane. With
    // yaw 0 and at 10 the car stands at z 10 and the bus at x 40, z 10. The 1.1 seconds cover the
    // wait between the bus coming near and the start; nothing here checks that the car did start,
    // so tests that rely on it assert Ismoving.
    MovingAICar* car = Car(Along(yaw, at) + Vec3(0, 0.2f, 0), yaw, index);
    PlacePlayer(Along(yaw, at) + Along(yaw + 90, 40));
    Seconds(1.1f);
    return car;
  }
};

// The bus stands 244 units away in the first half and 194 in the second, so the start distance is
// held between those two values.
TEST_F(TrafficDriverTest, WaitsKinematicUntilTheBusIsNearThenDrivesItsLine) {
  Line(30);
  MovingAICar* car = Car({0, 0.2f, 44});
  PlacePlayer({0, 0, -200});
  Seconds(2.5f);
  EXPECT_FALSE(car->Ismoving);
  EXPECT_TRUE(car->body()->isKinematic());
  EXPECT_EQ(car->FrontLeftWheel->radius(), 0) << "wheels off while waiting";
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(MovingAICar::kVehicleLayer, MovingAICar::kWheelLayer));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(MovingAICar::kVehicleLayer, MovingAICar::kGroundLayer));
  EXPECT_EQ(car->FrontLeftWheel->gameObject()->layer(), MovingAICar::kWheelLayer);

  // From z -150 to the car at z 44 is 194 units. The start may take up to 1.1 seconds to follow,
  // so the test waits for the flag instead of a fixed frame.
  PlacePlayer({0, 0, -150});
  ASSERT_TRUE(FramesUntil([&] { return car->Ismoving; }, 1.1f));
  EXPECT_FALSE(car->body()->isKinematic());
  EXPECT_EQ(car->FrontLeftWheel->radius(), MovingAICar::kWheelRadiusOn);
  // Waypoints stand every 20 units from z 0. Number 2 at z 40 is already behind a car at z 44, so
  // number 3 at z 60 is the anchor.
  EXPECT_EQ(car->waypointname, "AI_START_WAYPOINT_3") << "the first waypoint ahead anchors the line";
  EXPECT_EQ(car->currentWaypoint, 3);
  // The strength is checked by its range, since the test does not set it. The torque check at the
  // end multiplies whatever value this car got.
  EXPECT_GE(car->Speedofvehicle, 10);
  EXPECT_LE(car->Speedofvehicle, 49);
  Seconds(4);
  EXPECT_GT(Pos(*car).z, 70);
  EXPECT_NEAR(Pos(*car).x, 0, 1.5f) << "keeps to its line";
  EXPECT_LT(Speed(*car), MovingAICar::kSpeedLimit);
  EXPECT_EQ(car->FrontLeftWheel->motorTorque(), car->Speedofvehicle * MovingAICar::kTorquePerStrength);
}

// Signal yaw against the vehicle's heading: facing it (difference of at
// least 170 degrees, taken the short way round) stops it.
struct SignalCase {
  // Both yaws are world angles in degrees. The signal's yaw is not relative to the heading, so a
  // signal facing a car at 350 has a yaw near 170.
  float heading;
  float signalYaw;
  bool stops;
};

class TrafficSignalTest : public TrafficDriverTest, public ::testing::WithParamInterface<SignalCase> {};

// The line, the signal and the car are all laid along the heading, so each case runs the same
// course turned to another direction and differs in the angle alone.
TEST_P(TrafficSignalTest, RedSignalStopsOnlyWhenItFacesTheVehicle) {
  const SignalCase c = GetParam();
  Line(30, c.heading);
  Signal(Along(c.heading, 130), c.signalYaw, "Redsignal");
  MovingAICar* car = Driving(c.heading);
  ASSERT_TRUE(car->Ismoving);
  // The dot product with a unit vector along the heading gives the distance travelled down the
  // line, whatever the yaw. 135 is 5 units past the signal, so a car that gets there has clearly
  // gone through. A stopping case uses up the full 25 seconds.
  bool passed = FramesUntil([&] { return glm::dot(Pos(*car), Along(c.heading, 1)) > 135; }, 25);
  if (c.stops) {
    EXPECT_FALSE(passed) << "drove through a red signal facing it";
    EXPECT_TRUE(car->IsRedSignal);
    EXPECT_TRUE(car->body()->isKinematic());
    EXPECT_TRUE(LightsOn(*car));
    // The car must come within the signal ray's length of the stop line. A car standing further
    // back was stopped by something else.
    EXPECT_GT(glm::dot(Pos(*car), Along(c.heading, 1)), 130 - MovingAICar::kSignalRay);
  } else {
    EXPECT_TRUE(passed) << "stopped at a signal facing away";
    EXPECT_FALSE(car->IsRedSignal);
  }
}

// The pair 0 and 190 is 170 degrees apart the short way (360 - 190) and so sits exactly on the
// limit, 350 and 175 are 175 apart, and 0 and 160 fall 10 degrees short.
INSTANTIATE_TEST_SUITE_P(Yaws, TrafficSignalTest,
                         ::testing::Values(SignalCase{0, 180, true}, SignalCase{0, 190, true},
                                           SignalCase{350, 175, true}, SignalCase{0, 160, false},
                                           SignalCase{0, 0, false},
                                           // Both near north: 345 degrees apart one way, 15 the other.
                                           SignalCase{10, 355, false}, SignalCase{355, 10, false}));

// A stopped car has to keep looking at its signal: both a changed tag and a disabled collider must
// release it. Each round builds its own line, signal and car.
TEST_F(TrafficDriverTest, StoppedAtRedItGoesOnGreenOrWhenTheSignalIsGone) {
  for (bool toGreen : {true, false}) {
    SCOPED_TRACE(toGreen ? "turns green" : "signal gone");
    GameObject* line = Line(30);
    GameObject* signal = Signal({0, 0, 130}, 180, "Redsignal");
    MovingAICar* car = Driving();
    ASSERT_TRUE(FramesUntil([&] { return car->IsRedSignal; }, 20));
    Seconds(2);
    const float stoppedAt = Pos(*car).z;
    EXPECT_TRUE(car->IsRedSignal) << "stays stopped while red";
    if (toGreen)
      signal->setTag("Greensignal");
    else
      signal->GetComponent<BoxCollider>()->setEnabled(false);
    // Two frames are allowed for the car to notice the change. The flag, the kinematic body and
    // the brake lights must all be undone together, or the car would stay frozen or drive with its
    // lights on.
    Frames(2);
    EXPECT_FALSE(car->IsRedSignal);
    EXPECT_FALSE(car->body()->isKinematic());
    EXPECT_FALSE(LightsOn(*car));
    Seconds(3);
    EXPECT_GT(Pos(*car).z, stoppedAt + 8);
    // Car returns the driver on the first child of the copied template, so the parent is destroyed
    // to remove the whole vehicle.
    GameObject::Destroy(car->transform().parent()->gameObject());
    GameObject::Destroy(line);
    GameObject::Destroy(signal);
    // A frame runs before the next round, which creates another line under the same name.
    Frames(1);
  }
}

// The second car has no red signal of its own in reach. It takes over IsRedSignal from the car
// ahead, so the flag means held at a signal or in the queue behind one.
TEST_F(TrafficDriverTest, QueuesBehindAVehicleStoppedAtRedAndLeavesWhenItIsReleased) {
  Line(30);
  GameObject* signal = Signal({0, 0, 170}, 180, "Redsignal");
  MovingAICar* first = Car({0, 0.2f, 90});
  PlacePlayer({40, 0, 60});
  Seconds(1.1f);
  ASSERT_TRUE(FramesUntil([&] { return first->IsRedSignal; }, 20));
  // Created once the first car has stopped, so it drives up from z 10 and meets a standing queue.
  MovingAICar* second = Car({0, 0.2f, 10});
  Seconds(1.1f);
  ASSERT_TRUE(second->Ismoving);
  ASSERT_TRUE(FramesUntil([&] { return second->IsRedSignal; }, 20)) << "never queued";
  Seconds(1);
  EXPECT_TRUE(second->body()->isKinematic());
  EXPECT_TRUE(LightsOn(*second));
  // The gap runs from the second car's front ray origin to the first car's own position, not to
  // its rear bumper. Above zero means that the second has not driven into or past the first.
  const float gap = Pos(*first).z - second->Raycastobj->transform().position().z;
  EXPECT_LE(gap, MovingAICar::kQueueRay);
  EXPECT_GT(gap, 0);

  signal->setTag("Greensignal");
  // Nothing but the signal's tag changes. The first car's release must reach the second within 2
  // seconds.
  ASSERT_TRUE(FramesUntil([&] { return !first->IsRedSignal && !second->IsRedSignal; }, 2));
  const float z = Pos(*second).z;
  Seconds(3);
  EXPECT_GT(Pos(*second).z, z + 5) << "left the queue";
}

TEST_F(TrafficDriverTest, BrakesFourUnitsBehindTheBusWithDragRising15AFrame) {
  Line(30);
  MovingAICar* car = Driving();
  Seconds(2);
  ASSERT_TRUE(car->Ismoving);
  ASSERT_FALSE(car->Isslowdown);
  // The bus's rear 4 units ahead of the front ray origin.
  const Vec3 ray = car->Raycastobj->transform().position();
  // The bus box is 11 long and centred on its object, so its rear lies 5.5 behind the position set
  // here. The last term adds what the car covers in the coming frame, which leaves about 4 units
  // when the ray is next cast.
  PlacePlayer({ray.x, 0, ray.z + 4 + 5.5f + Speed(*car) * kFrame});
  Frames(1);
  ASSERT_TRUE(car->Isslowdown);
  EXPECT_TRUE(LightsOn(*car));
  for (int i = 0; i < 20; ++i) {
    // Drag is compared frame by frame, so a jump straight to a high value would fail even if the
    // car stopped just as well.
    const float before = car->body()->drag();
    Frames(1);
    ASSERT_TRUE(car->Isslowdown) << "frame " << i;
    EXPECT_NEAR(car->body()->drag() - before, MovingAICar::kBlockedDragStep, 1e-3f) << "frame " << i;
  }
  EXPECT_LT(Speed(*car), 0.5f) << "stopped behind the bus";

  // The bus moves 40 units sideways at the same z, which clears the lane but keeps it near the
  // car.
  PlacePlayer({40, 0, ray.z});  // the way is clear
  Frames(1);
  EXPECT_FALSE(car->Isslowdown);
  // With a clear road, drag is set from the speed and the built-up braking drag is dropped at
  // once: at speed 20 it would be 2.
  EXPECT_NEAR(car->body()->drag(), Speed(*car) / 10, 1e-3f);
  Seconds(2);
  EXPECT_GT(Speed(*car), 2) << "drives on";
}

TEST_F(TrafficDriverTest, AboveSpeed30DragRisesOneAFrameUntilItIsSlower) {
  Line(40);
  MovingAICar* car = Driving();
  Seconds(1);
  // The speed is set directly to 45, well over the limit, so several frames pass in which the drag
  // has to rise.
  car->body()->setVelocity(car->transform().forward() * 45.f);
  Frames(1);
  int rising = 0;
  // The 200 frames bound the loop if the car fails to slow down.
  for (int i = 0; i < 200 && Speed(*car) >= MovingAICar::kSpeedLimit; ++i) {
    const float before = car->body()->drag();
    Frames(1);
    // The frame in which the speed drops below the limit is not judged, because the normal rule
    // may already have set its drag.
    if (Speed(*car) < MovingAICar::kSpeedLimit) break;
    EXPECT_NEAR(car->body()->drag() - before, 1, 1e-4f) << "frame " << i;
    ++rising;
  }
  // Without this the test would pass if the loop had not compared a single frame.
  EXPECT_GT(rising, 0);
  Frames(1);
  ASSERT_LT(Speed(*car), MovingAICar::kSpeedLimit);
  EXPECT_NEAR(car->body()->drag(), Speed(*car) / 10, 1e-3f) << "back to the normal rule";
}

// Each race-state flag holds traffic: no steering or torque updates.
class TrafficHoldTest : public TrafficDriverTest, public ::testing::WithParamInterface<bool UIManager::*> {};

TEST_P(TrafficHoldTest, RaceStateFlagsHoldTraffic) {
  Line(30, 0);
  MovingAICar* car = Driving();
  Seconds(1);
  ASSERT_TRUE(car->Ismoving);
  ASSERT_GT(car->RearLeftWheel->motorTorque(), 0);
  // The parameter is a pointer to a bool member of UIManager, so this sets the one flag under test
  // and leaves the other three as they were.
  router_->*GetParam() = true;
  // An angle of 5 is a marker. A driving step would overwrite it, as the last check shows after
  // the flag is cleared, so finding it unchanged proves that no step ran.
  car->FrontLeftWheel->setSteerAngle(5);
  const int waypoint = car->currentWaypoint;
  const float drag = car->body()->drag();
  // One frame must be enough to clear the torque on all four wheels. Steering, drag and waypoint
  // are left as they were, so the hold is more than a skipped update: torque left on the wheels
  // would keep pushing the car.
  Frames(1);
  for (WheelCollider* w :
       {car->FrontLeftWheel.get(), car->FrontRightWheel.get(), car->RearLeftWheel.get(), car->RearRightWheel.get()})
    EXPECT_EQ(w->motorTorque(), 0) << "no engine force while held";
  Seconds(5);
  EXPECT_EQ(car->FrontLeftWheel->steerAngle(), 5);
  EXPECT_EQ(car->currentWaypoint, waypoint);
  EXPECT_EQ(car->body()->drag(), drag);
  EXPECT_LT(Speed(*car), 1) << "rolled to a stop under physics alone";

  // Clearing the flag is all it takes to go on; the next frame writes torque and steering again.
  router_->*GetParam() = false;
  Frames(1);
  EXPECT_GT(car->FrontLeftWheel->motorTorque(), 0);
  EXPECT_NE(car->FrontLeftWheel->steerAngle(), 5);
}

INSTANTIATE_TEST_SUITE_P(Flags, TrafficHoldTest,
                         ::testing::Values(&UIManager::isGamePaused, &UIManager::IsLevelComplete,
                                           &UIManager::IsLevelFail, &UIManager::isAiReached));

TEST_F(TrafficDriverTest, ATimeScaleBelowOneHoldsTheDrivingStep) {
  Line(30);
  MovingAICar* car = Driving();
  ASSERT_TRUE(car->Ismoving);
  Time::SetTimeScale(0.5f);
  // Torque 0 and angle 5 are markers that a driving step would replace. They must last 120 frames
  // at half speed, and the torque must be back one frame after the scale returns to 1.
  car->FrontLeftWheel->setMotorTorque(0);
  car->FrontRightWheel->setSteerAngle(5);
  Frames(120);
  EXPECT_EQ(car->FrontLeftWheel->motorTorque(), 0);
  EXPECT_EQ(car->FrontRightWheel->steerAngle(), 5);
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_GT(car->FrontLeftWheel->motorTorque(), 0);
}

TEST_F(TrafficDriverTest, AnObstacleEndsItsDriving) {
  Line(30);
  GameObject* block = GameObject::Create("Obstacle");
  block->setTag("Obstacle");
  block->transform().setPosition({0, 0, 60});
  // A solid box, not a trigger, 4 units wide and 1.1 high. It stands on the line with its near
  // face at z 58, 48 units ahead of the car's start.
  auto* box = block->AddComponent<BoxCollider>();
  box->setCenter({0, 0.55f, 0});
  box->setSize({4, 1.1f, 4});
  MovingAICar* car = Driving();
  ASSERT_TRUE(FramesUntil([&] { return !car->Ismoving; }, 15)) << "never met the obstacle";
  EXPECT_EQ(car->FrontLeftWheel->radius(), 0);
  const float z = Pos(*car).z;
  // The bus is still well within the distance that starts a waiting car, so this also shows that a
  // car ended by an obstacle does not start again. The 2 units allow for rolling out.
  Seconds(5);
  EXPECT_FALSE(car->Ismoving);
  EXPECT_LT(Pos(*car).z, z + 2);
}

TEST_F(TrafficDriverTest, AtTheEndOfAClosedLineItStartsAgainFromItsAnchor) {
  // Waypoints 0 to 7. The car starts at z 50, so its anchor is number 3 at z 60.
  Line(8)->AddComponent<WaypointContainer>()->setLoop(true);  // 0 to 140
  MovingAICar* car = Driving(0, 50);
  ASSERT_EQ(car->waypointname, "AI_START_WAYPOINT_3");
  const float strength = car->Speedofvehicle;
  // A change of strength is the sign that the car has reached the end and begun again.
  ASSERT_TRUE(FramesUntil([&] { return car->Speedofvehicle != strength; }, 30)) << "never reached the end";
  // The restart adds 30 to the strength and raises the wheel mass to 1500. About 3 seconds later
  // the strength is 5 below its first value and the mass 1000: a car of strength 20 goes to 50 and
  // then to 15.
  EXPECT_FLOAT_EQ(car->Speedofvehicle, strength + 30);
  EXPECT_TRUE(car->Ismoving);
  EXPECT_EQ(car->currentWaypoint, 3);
  EXPECT_EQ(car->FrontLeftWheel->mass(), 1500);
  Seconds(3.1f);
  EXPECT_FLOAT_EQ(car->Speedofvehicle, strength - 5);
  EXPECT_EQ(car->FrontLeftWheel->mass(), 1000);
}

TEST_F(TrafficDriverTest, AtTheEndOfAnOpenLineItParks) {
  // The same line without a WaypointContainer, so it is not marked as a loop.
  Line(8);
  MovingAICar* car = Driving(0, 50);
  const float strength = car->Speedofvehicle;
  ASSERT_TRUE(FramesUntil([&] { return !car->Ismoving; }, 30)) << "never reached the end";
  // The index stays on the last of the 8 waypoints and does not run past it.
  EXPECT_EQ(car->currentWaypoint, 7);
  EXPECT_EQ(car->FrontLeftWheel->radius(), 0);
  const Vec3 at = Pos(*car);
  Seconds(5);
  EXPECT_FALSE(car->Ismoving);
  // An unchanged strength shows that the restart of a closed line did not happen here.
  EXPECT_EQ(car->Speedofvehicle, strength);
  EXPECT_LT(glm::distance(Pos(*car), at), 1) << "stays at the end of its line";
}

// The look-ahead origins worked out together are, to the bit, each origin's
// own position() and forward(): on a car driving a turned line, and with
// origins under other parents, turned on their own, at the root, or unset.
TEST_F(TrafficDriverTest, LookAheadOriginsAreEachOriginsOwnPose) {
  // A yaw of 35 gives rotations without handy zeros and ones, so a different order of arithmetic
  // would show in the last bits.
  Line(10, 35);
  MovingAICar* car = Driving(35, 30);
  // Compares the bytes with no tolerance, so even 0 and -0 count as different.
  auto same = [](const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto check = [&](const char* when) {
    const std::array<MovingAICar::RayOrigin, 3> origins = car->Origins();
    const std::array<Ref<GameObject>, 3> objects{car->Raycastobj, car->RaycastobjLeft, car->RaycastobjRight};
    for (size_t i = 0; i < 3; ++i) {
      // A failed ASSERT leaves just this lambda, and the test goes on with its next check.
      ASSERT_EQ(origins[i].set, objects[i] != nullptr) << when << " origin " << i;
      if (!objects[i]) continue;
      const Transform& t = objects[i]->transform();
      EXPECT_TRUE(same(origins[i].position, t.position())) << when << " origin " << i;
      EXPECT_TRUE(same(origins[i].forward, t.forward())) << when << " origin " << i;
    }
  };
  for (int i = 0; i < 5; ++i) {
    Frames(7);
    check("the game's car");
  }
  // The left one turned on its own (the centre's forward must not serve
  // it), the right one under a turned mount on the car.
  GameObject* mount = GameObject::Create("Mount", car->gameObject());
  mount->transform().setLocalPosition({0.3f, 0.2f, 1});
  mount->transform().setLocalEulerAngles({3, 20, -4});
  car->RaycastobjLeft->transform().setLocalEulerAngles({0, -15, 2});
  car->RaycastobjRight->transform().SetParent(&mount->transform(), false);
  Frames(3);
  check("other parents and rotations");
  car->Raycastobj->transform().SetParent(nullptr);
  // The left origin must now report set as false; its pose is not compared.
  car->RaycastobjLeft = nullptr;
  Frames(3);
  check("a root origin and an unset one");
}

}  // namespace
}  // namespace vt::test
