#include <algorithm>
#include <cmath>

#include "bus_fixture.h"
#include "platform/vehicle/driving_controls.h"

namespace vt::test {
namespace {

class VehicleControllerTest : public BusFixture {
 protected:
  // Steps `seconds` and returns the highest speed seen, km/h.
  float DriveFor(VehicleController* bus, float seconds) {
    float top = 0;
    for (int i = 0; i < int(seconds * 60); ++i) {
      Frames(1);
      top = std::max(top, bus->speed());
    }
    return top;
  }
};

TEST_F(VehicleControllerTest, FullThrottleReachesTheTopSpeedAndNoMore) {
  for (float topSpeed : {60.f, 110.f}) {
    SCOPED_TRACE(topSpeed);
    auto* road = Road();
    auto* bus = Bus("Bus", {0, 0, 0}, topSpeed);
    Seconds(1);
    bus->setThrottle(1);
    float seen = DriveFor(bus, 60);
    EXPECT_LE(seen, topSpeed + 1);
    EXPECT_GE(bus->speed(), topSpeed - 3);
    EXPECT_NEAR(bus->transform().position().x, 0, 0.5f);  // straight on
    EXPECT_GT(bus->gear(), 3);
    GameObject::Destroy(bus->gameObject());
    GameObject::Destroy(road);
    Frames(1);
  }
}

TEST_F(VehicleControllerTest, AHeavyBusPullsAwayBrakesAndReverses) {
  Road();
  auto* bus = Bus("Bus", {0, 0, 0}, 100);
  Seconds(1);
  bus->setThrottle(1);
  Seconds(5);
  float after5 = bus->speed();
  EXPECT_GT(after5, 25);  // quick enough to race,
  EXPECT_LT(after5, 80);  // slow enough to feel its twelve tonnes
  bus->setThrottle(0);
  bus->setBrake(1);
  int steps = 0;
  while (bus->forwardSpeed() > 0.5f && steps < 600) {
    Frames(1);
    ++steps;
  }
  EXPECT_LT(steps, 3 * 60);  // stopped within 3 s
  // Holding the brake at a standstill drives backwards, up to the reverse limit.
  Seconds(8);
  EXPECT_EQ(bus->gear(), -1);
  EXPECT_LT(bus->forwardSpeed(), -10);
  EXPECT_GE(bus->forwardSpeed(), -bus->maxReverseSpeed() - 1);
  // The throttle stops it and takes it forward again.
  bus->setBrake(0);
  bus->setThrottle(1);
  Seconds(6);
  EXPECT_GT(bus->forwardSpeed(), 10);
}

TEST_F(VehicleControllerTest, ClimbsAFifteenPercentGrade) {
  Road(15, 2000);
  auto* bus = Bus("Bus", {0, 0, 0}, 100, std::atan(0.15f) * 180 / 3.14159265f);
  Seconds(1);
  EXPECT_LT(bus->speed(), 1);  // no input: held on the slope
  bus->setThrottle(1);
  Seconds(30);
  EXPECT_GT(bus->speed(), 40);
  EXPECT_GT(bus->transform().position().y, 50);
}

TEST_F(VehicleControllerTest, SteeringTurnsTheBusAndNarrowsWithSpeed) {
  Road();
  auto* bus = Bus("Bus", {0, 0, 0}, 100);
  Seconds(1);
  bus->setThrottle(0.6f);
  bus->setSteer(1);
  Seconds(3);
  EXPECT_GT(bus->transform().position().x, 2);
  auto* front = bus->wheels()[0];
  EXPECT_GT(front->steerAngle(), 0);
  EXPECT_LE(front->steerAngle(), bus->maxSteerAngle());
  EXPECT_LT(front->steerAngle(), bus->maxSteerAngle() - 1);  // narrower than at a standstill
  EXPECT_EQ(bus->wheels()[2]->steerAngle(), 0);              // rear wheels do not steer
}

TEST_F(VehicleControllerTest, HoldHookStopsTheControllersForcesPerVehicle) {
  Road();
  auto* player = Bus("Player", {-15, 0, 0}, 100);
  auto* opponent = Bus("Opponent", {15, 0, 0}, 100);
  bool paused = false;
  auto& hooks = VehicleHooks::Of(engine());
  hooks.hold = [&](const GameObject& v) { return paused || v.name() == "Opponent"; };
  int forceCalls = 0;
  hooks.extraForce = [&](const VehicleController&) {
    ++forceCalls;
    return Vec3(0);
  };
  Seconds(1);
  player->setThrottle(1);
  opponent->setThrottle(1);
  Seconds(4);
  EXPECT_GT(player->speed(), 20);
  EXPECT_LT(opponent->speed(), 0.5f);
  EXPECT_TRUE(opponent->held());
  int playerCalls = forceCalls;
  EXPECT_EQ(playerCalls, 5 * 60);  // every step of the player's, none of the opponent's
  // Holding everything: the wheels lose their torque and the bus rolls on, slowing.
  paused = true;
  float before = player->speed();
  Seconds(3);
  EXPECT_EQ(forceCalls, playerCalls);
  for (auto* w : player->wheels()) EXPECT_EQ(w->motorTorque(), 0);
  EXPECT_LT(player->speed(), before);
  EXPECT_GT(player->speed(), before * 0.5f);  // no brakes either
  paused = false;
  float slow = player->speed();
  Seconds(2);
  EXPECT_GT(player->speed(), slow + 5);
}

TEST_F(VehicleControllerTest, ExtraForceAndBoostPushBeyondTheEngine) {
  Road();
  auto* a = Bus("A", {-15, 0, 0}, 60);
  auto* b = Bus("B", {15, 0, 0}, 60);
  VehicleHooks::Of(engine()).extraForce = [&](const VehicleController& c) {
    return &c == a ? c.transform().forward() * 100000.f : Vec3(0);
  };
  Seconds(1);
  a->setThrottle(1);
  b->setThrottle(1);
  Seconds(20);
  EXPECT_LE(b->speed(), 61);
  EXPECT_GT(a->speed(), 80);  // the shield's thrust takes it past its top speed
  // Boost: thrust while it is 1, for its duration.
  b->setBoostForce(60000);
  b->setBoostDuration(2);
  b->setBoost(1);
  Seconds(1);
  EXPECT_EQ(b->boost(), 1);
  EXPECT_GT(b->speed(), 61);
  Seconds(1.2f);
  EXPECT_EQ(b->boost(), 0);
}

TEST_F(VehicleControllerTest, PlayerControlledBusDrivesFromTheDrivingControls) {
  Road();
  auto* controls = GameObject::Create("Controls")->AddComponent<DrivingControls>();
  EXPECT_EQ(DrivingControls::Instance(), controls);
  auto* bus = Bus("Bus", {0, 0, 0}, 100);
  bus->setPlayerControlled(true);
  auto* other = Bus("Other", {20, 0, 0}, 100);
  Seconds(1);
  controls->setThrottle(2);  // clamped
  EXPECT_EQ(controls->throttle(), 1);
  Seconds(3);
  EXPECT_GT(bus->speed(), 15);
  EXPECT_LT(other->speed(), 0.5f);  // not player controlled
  controls->ShowTouchPanel(false);  // hidden controls drive nothing
  EXPECT_EQ(controls->throttle(), 0);
  Frames(1);
  EXPECT_EQ(bus->throttle(), 0);
}

TEST(DrivingControlsTest, SteeringModesAndPanel) {
  Engine e;
  e.log().SetStderr(false);
  auto* c = GameObject::Create("Controls")->AddComponent<DrivingControls>();
  auto* panel = GameObject::Create("Panel");
  c->setTouchPanel(panel);
  EXPECT_EQ(c->steeringMode(), DrivingControls::kSteeringWheel);
  c->SetSteeringMode(0);
  EXPECT_EQ(c->steeringMode(), DrivingControls::kTouchButtons);
  c->SetSteeringMode(7);
  EXPECT_EQ(c->steeringMode(), DrivingControls::kTouchButtons);
  c->setSteer(-3);
  EXPECT_EQ(c->steer(), -1);
  c->ShowTouchPanel(false);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(c->touchPanelShown());
  c->ShowTouchPanel(true);
  EXPECT_TRUE(panel->activeSelf());
  GameObject::Destroy(c->gameObject());
  e.Step(1.f / 60);
  EXPECT_EQ(DrivingControls::Instance(), nullptr);
}

}  // namespace
}  // namespace vt::test
