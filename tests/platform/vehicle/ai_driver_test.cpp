/*
 * Drives a bus along lines of waypoints on flat ground and checks the outcome of the whole physics
 * run: path error, speeds, gaps, collisions and inputs. Helpers build a line as tagged child
 * objects and attach an AIDriver to a bus from the fixture; the tests then step frames and sample
 * the bus's transform and speed. Speeds are in km/h, positions in metres, and north is +z with
 * east +x. Limits are bands and not exact values, since the motion comes out of the simulation.
 * The last test needs no bus and checks the waypoint container alone.
 */
#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "bus_fixture.h"
#include "platform/vehicle/path_mover.h"
#include "platform/vehicle/waypoint_container.h"

namespace vt::test {
namespace {

constexpr float kPi = 3.14159265f;

// Straight north, a right-hand bend of `radius`, straight east.
std::vector<Vec3> BendLine(float radius) {
  std::vector<Vec3> pts;
  for (float z = 10; z < 150; z += 10) pts.push_back({0, 0.5f, z});
  // Ten points at 10 degree steps around the centre (radius, 150). The first is (0, 150), carrying
  // on the straight's 10 m spacing, and the last is (radius, 150 + radius), where the eastward
  // part takes over.
  for (int i = 0; i <= 9; ++i) {
    float a = i * (kPi / 2) / 9;
    pts.push_back({radius - radius * std::cos(a), 0.5f, 150 + radius * std::sin(a)});
  }
  for (float x = radius + 10; x < radius + 160; x += 10) pts.push_back({x, 0.5f, 150 + radius});
  return pts;
}

GameObject* Line(const std::string& name, const std::vector<Vec3>& pts) {
  auto* c = GameObject::Create(name);
  c->AddComponent<WaypointContainer>();
  for (size_t i = 0; i < pts.size(); ++i) {
    auto* w = GameObject::Create("WP" + std::to_string(i), c);
    // The container takes only children with this tag, so an untagged point would silently drop
    // out of the line.
    w->setTag("Waypoint");
    w->transform().setPosition(pts[i]);
  }
  return c;
}

// Takes the shortest distance to any segment, seen from above; height is ignored. Clamping t keeps
// the nearest point on the segment: for (0, 10) to (0, 20) and a point at (3, 25), t is 1.5,
// becomes 1, and the distance is about 5.8. Neighbouring points must differ in x or z, or the
// division is by zero. Fewer than two points give 1e9.
float DistanceToLine(const Vec3& p, const std::vector<Vec3>& pts) {
  float best = 1e9f;
  for (size_t i = 1; i < pts.size(); ++i) {
    Vec2 a(pts[i - 1].x, pts[i - 1].z), b(pts[i].x, pts[i].z), q(p.x, p.z);
    Vec2 ab = b - a;
    float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

class AIDriverTest : public BusFixture {
 protected:
  AIDriverTest() {
    auto* g = GameObject::Create("Ground");
    g->AddComponent<BoxCollider>()->setSize({1000, 2, 1000});
    // The box is 2 high and centred at y = -1, so its top face lies at y = 0.
    g->transform().setPosition({0, -1, 0});
  }
  AIDriver* Driver(VehicleController* bus, GameObject* line, float maxSpeed) {
    auto* d = bus->gameObject()->AddComponent<AIDriver>();
    d->setMaxSpeed(maxSpeed);
    d->setWaypointContainer(line);
    return d;
  }
};

TEST_F(AIDriverTest, FollowsTheWaypointsAroundABendSlowingForIt) {
  const float radius = 35;
  auto pts = BendLine(radius);
  auto* line = Line("Waypoints_TRACK", pts);
  auto* bus = Bus("Opponent", {0, 0, 0}, 120);
  auto* driver = Driver(bus, line, 90);
  float worst = 0, straightTop = 0, bendTop = 0;
  int t = 0;
  // The loop gives up after 60 s of frames, while the check below asks for 45 s, so a driver that
  // never finishes still ends the test.
  for (; t < 60 * 60 && !driver->finished(); ++t) {
    Frames(1);
    Vec3 p = bus->transform().position();
    // The bus starts 10 m before the first waypoint; measured from there, the distance to the line
    // would break the 3 m limit before it had steered at all.
    if (p.z > pts.front().z) worst = std::max(worst, DistanceToLine(p, pts));
    if (p.z > 60 && p.z < 140 && p.x < 1) straightTop = std::max(straightTop, bus->speed());
    // Samples only the middle of the bend, x from 10.5 to 24.5, leaving out the braking on entry
    // and the acceleration on exit.
    if (p.z > 150 && p.x < radius * 0.7f && p.x > radius * 0.3f) bendTop = std::max(bendTop, bus->speed());
  }
  EXPECT_TRUE(driver->finished());
  // A finished driver's index is one past the last waypoint.
  EXPECT_EQ(driver->currentWaypoint(), driver->waypointCount());
  EXPECT_LT(t, 45 * 60);
  EXPECT_LT(worst, 3.f);
  EXPECT_GT(straightTop, 60);
  // The speed at which sideways grip just holds the bend is sqrt(grip * g * radius) in m/s, and
  // 3.6 turns it into km/h. A grip of 0.4, for example, gives sqrt(137.3) = 11.7 m/s, or about 42
  // km/h; the check allows 15% above that.
  float bendLimit = std::sqrt(driver->cornerGrip() * 9.81f * radius) * 3.6f;
  EXPECT_LT(bendTop, bendLimit * 1.15f);
  EXPECT_LT(bendTop, straightTop - 10);
  // At the end it brakes to a stop near the last waypoint.
  Seconds(6);
  EXPECT_LT(bus->speed(), 0.5f);
  EXPECT_LT(glm::length(bus->transform().position() - pts.back()), 25);
}

// Counts the collisions its object hears.
class Crashes final : public Component {
 public:
  void OnCollisionEnter(const Collision&) override { ++count; }
  int count = 0;
};

TEST_F(AIDriverTest, KeepsItsLaneAndPassesASlowerVehicleWithAGapOrFollowsIt) {
  constexpr int kTraffic = 8;
  struct Case {
    const char* what;
    float laneOffset, passingRoom;
    bool passes;
  } cases[] = {{"room to pass", 0, 3, true}, {"no room", 0, 0.5f, false}, {"its own lane", -3, 3, true}};
  // In the third case the lane is 3 m left of the line and the car moves over with it, so both the
  // lane keeping and the passing must be measured from the offset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vec3> pts;
    for (float z = 10; z < 1200; z += 10) pts.push_back({0, 0.5f, z});
    auto* bus = Bus("Opponent", {0, 0, 0}, 100);
    auto* driver = Driver(bus, Line("Line", pts), 80);
    driver->setLaneOffset(c.laneOffset);
    driver->setPassingRoom(c.passingRoom);
    // This is a mask of layers, not a layer number: bit 8 is set, matching the layer given to the
    // car below.
    driver->setKeepClear(1u << kTraffic);
    auto* crashes = bus->gameObject()->AddComponent<Crashes>();
    // A slow car ahead, just right of the line, carried along it.
    auto* car = GameObject::Create("Car");
    car->setLayer(kTraffic);
    car->transform().setPosition({c.laneOffset + 0.6f, 0.9f, 90});
    car->AddComponent<BoxCollider>()->setSize({2, 1.6f, 4.5f});
    // Kinematic, so the mover alone carries the car and a push from the bus could not shift it out
    // of the way.
    car->AddComponent<Rigidbody>()->setIsKinematic(true);
    auto* mover = car->AddComponent<PathMover>();
    mover->setPoints({{c.laneOffset + 0.6f, 0.9f, 1500}});
    mover->setSpeed(8);
    mover->StartMoving();
    float gap = 99, offLane = 0;
    long long raysBefore = 0;
    for (int i = 0; i < 40 * 60; ++i) {
      Frames(1);
      // Its rays are cast only where they may meet what it has not seen yet:
      // in the first step all of them (the car is not in the world before
      // it), then none while the car is far beyond their reach.
      if (i == 0) raysBefore = PhysicsWorld::Of(engine()).stats().rays;
      if (i == 30) {
        EXPECT_EQ(PhysicsWorld::Of(engine()).stats().rays, raysBefore);
      }
      const Vec3 b = bus->transform().position(), o = car->transform().position();
      // Counts only while the two overlap along the road. The 2.25 and the 1 are half the car's
      // length and width, the rest allows for the bus. Centres 4 m apart sideways leave a gap of 4
      // - 2.25 = 1.75 m.
      if (std::abs(b.z - o.z) < 5.5f + 2.25f) gap = std::min(gap, std::abs(b.x - o.x) - 1.25f - 1.f);
      // Leaves out the first 60 m, where the bus may still be crossing from x = 0 to its lane, and
      // the stretch near the car, where leaving the lane is expected.
      if (b.z > 60 && std::abs(b.z - o.z) > 75) offLane = std::max(offLane, std::abs(b.x - c.laneOffset));
    }
    EXPECT_EQ(crashes->count, 0);
    // Rays must be cast again once the car comes near; without this, a driver that stopped looking
    // after its first step would pass the check at step 30.
    EXPECT_GT(PhysicsWorld::Of(engine()).stats().rays, raysBefore);
    EXPECT_LT(offLane, 0.6f) << "away from the obstacle it keeps its lane";
    const float ahead = bus->transform().position().z - car->transform().position().z;
    if (c.passes) {
      EXPECT_GT(ahead, 50) << "passed";
      EXPECT_GT(gap, 0.7f) << "with a gap";
    } else {
      EXPECT_LT(ahead, 0) << "followed";
      EXPECT_GT(ahead, -30) << "closely";
    }
    // Each round reuses the same names and start position. Destroyed objects go at the end of a
    // frame, so one frame must pass before the next bus is placed and before "Line" is looked up
    // again.
    GameObject::Destroy(bus->gameObject());
    GameObject::Destroy(car);
    GameObject::Destroy(GameObject::Find("Line"));
    Frames(1);
  }
}

TEST_F(AIDriverTest, KeepsToItsMaximumSpeed) {
  std::vector<Vec3> pts;
  for (float z = 10; z < 900; z += 20) pts.push_back({0, 0.5f, z});
  auto* bus = Bus("Opponent", {0, 0, 0}, 120);
  auto* driver = Driver(bus, Line("Line", pts), 50);
  float top = 0;
  for (int i = 0; i < 30 * 60; ++i) {
    Frames(1);
    top = std::max(top, bus->speed());
  }
  EXPECT_LT(top, 52);
  // The lower bound shows that the driver holds close to its limit and does not merely crawl below
  // it.
  EXPECT_GT(top, 45);
  driver->setMaxSpeed(70);  // as a speed varier does
  Seconds(10);
  EXPECT_GT(bus->speed(), 60);
}

TEST_F(AIDriverTest, DisabledDriverParksTheVehicleAndStartsFromTheNearestWaypointAhead) {
  auto pts = BendLine(35);
  auto* line = Line("Line", pts);
  auto* bus = Bus("Opponent", {0, 0, 52}, 120);  // between waypoints 4 and 5
  auto* driver = Driver(bus, line, 80);
  driver->setEnabled(false);
  Seconds(3);
  EXPECT_LT(bus->speed(), 0.5f);
  EXPECT_EQ(bus->handbrake(), 1);
  EXPECT_EQ(bus->throttle(), 0);
  driver->setEnabled(true);
  Seconds(0.1f);
  // Waypoint i stands at z = 10 * (i + 1), so from z = 52 the nearest is 4, at 50, but it lies
  // behind; the first ahead is 5, at 60.
  EXPECT_EQ(driver->currentWaypoint(), 5);
  Seconds(5);
  EXPECT_GT(bus->speed(), 20);
  driver->setEnabled(false);
  Seconds(6);
  EXPECT_LT(bus->speed(), 0.5f);
}

TEST_F(AIDriverTest, HeldDriverLeavesTheInputsAlone) {
  auto* bus = Bus("Opponent", {0, 0, 0}, 120);
  auto* driver = Driver(bus, Line("Line", BendLine(35)), 80);
  bool hold = false;
  // The hook reads the local flag by reference, so setting it later holds a vehicle that is
  // already under way with its throttle open.
  VehicleHooks::Of(engine()).hold = [&](const GameObject&) { return hold; };
  Seconds(3);
  ASSERT_GT(bus->throttle(), 0.5f);
  hold = true;
  int wp = driver->currentWaypoint();
  Seconds(3);
  EXPECT_EQ(driver->currentWaypoint(), wp);
  EXPECT_GT(bus->throttle(), 0.5f);  // untouched, and unused: the controller is held too
  for (auto* w : bus->wheels()) EXPECT_EQ(w->motorTorque(), 0);
}

TEST_F(AIDriverTest, ACopyOfADrivenTemplateFollowsItsOwnLine) {
  auto* tmpl = Bus("Template", {0, 0, 0}, 120);
  std::vector<Vec3> pts;
  for (float z = 10; z < 300; z += 10) pts.push_back({0, 0.5f, z});
  auto* line = Line("Line", pts);
  auto* driver = Driver(tmpl, line, 60);
  tmpl->gameObject()->SetActive(false);
  auto* copy = GameObject::Instantiate(*tmpl->gameObject(), {0, 0.25f, 0}, Quat(1, 0, 0, 0));
  // The copy is switched on by hand, as its source is inactive. The line is not part of the
  // template, so the copied reference must still point to the same object.
  copy->SetActive(true);
  Seconds(8);
  EXPECT_GT(copy->transform().position().z, 30);
  EXPECT_EQ(copy->GetComponent<AIDriver>()->waypointContainer(), line);
  EXPECT_EQ(driver->waypointContainer(), line);
}

TEST(WaypointContainerTest, TakesOnlyChildrenTaggedWaypointInOrder) {
  Engine e;
  e.log().SetStderr(false);
  auto* c = GameObject::Create("AI_START_WAYPOINT");
  auto* wc = c->AddComponent<WaypointContainer>();
  for (const char* n : {"a", "skip", "b", "c"}) {
    auto* w = GameObject::Create(n, c);
    if (std::string(n) != "skip") w->setTag("Waypoint");
    // Uses the name's first letter as z, so each position tells which child it came from. Index 1
    // must give 'b' (98); had the untagged child been taken, it would be 's' (115).
    w->transform().setPosition({0, 0, float(n[0])});
  }
  auto wps = wc->waypoints();
  ASSERT_EQ(wps.size(), 3u);
  EXPECT_EQ(wps[0]->gameObject()->name(), "a");
  EXPECT_EQ(wps[2]->gameObject()->name(), "c");
  EXPECT_EQ(wc->positions()[1].z, float('b'));
}

}  // namespace
}  // namespace vt::test
