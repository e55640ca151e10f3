// Spawn points: one vehicle each, when the bus first comes near; templates in
// order from the first, wrapping after the last.
#include <gtest/gtest.h>

#include "content/track_markers.h"
#include "platform/render/mesh_renderer.h"
#include "race/spawn_ai_traffic.h"
#include "traffic_fixture.h"

namespace vt::test {
namespace {

class TrafficSpawnTest : public TrafficFixture {
 protected:
  // The renderer is there so that a test can see the marker being hidden. EndTraffic is set before
  // any frame runs, so the point has its direction from its first update.
  SpawnAiTraffic* Point(const Vec3& at, float yaw = 0, bool end = false) {
    GameObject* p = GameObject::Create("TrafficSpawn");
    p->transform().setPosition(at);
    p->transform().setEulerAngles({0, yaw, 0});
    p->AddComponent<MeshRenderer>();
    auto* s = p->AddComponent<SpawnAiTraffic>();
    s->EndTraffic = end;
    return s;
  }
};

// The bus is first 250 and then 199 units from the point, one on each side of the limit.
TEST_F(TrafficSpawnTest, CreatesOneVehicleOnceTheBusIsWithin200) {
  Line(30);
  SpawnAiTraffic* point = Point({0, 0.2f, 250}, 0);
  PlacePlayer({0, 0, 0});
  Seconds(3);
  EXPECT_EQ(point->spawned(), nullptr) << "250 units away";
  EXPECT_TRUE(Drivers().empty());
  EXPECT_FALSE(point->gameObject()->GetComponent<MeshRenderer>()->enabled()) << "the marker is hidden";

  PlacePlayer({0, 0, 51});  // 199 units away
  // The distance check must come round within 0.6 seconds; the vehicle need not appear in the very
  // next frame.
  Seconds(0.6f);
  ASSERT_NE(point->spawned(), nullptr);
  EXPECT_EQ(point->spawned()->transform().position(), Vec3(0, 0.2f, 250));
  EXPECT_EQ(TrafficStats::Of(engine()).spawned, 1);

  // Near it, away and back again: never a second vehicle.
  for (float z : {240.f, 0.f, 200.f, 250.f}) {
    // These stops are about 10, 250, 50 and 3 units from the point, so the bus leaves the range
    // and enters it again. The x of 3 keeps it beside the lane's centre.
    PlacePlayer({3, 0, z});
    Seconds(1.2f);
  }
  EXPECT_EQ(Drivers().size(), 1u);
  EXPECT_EQ(TrafficStats::Of(engine()).spawned, 1);
  // The index names the template for the next spawn. One vehicle has moved it from 0 to 1.
  EXPECT_EQ(IngameManager::StartTrafficIndex, 1);
}

TEST_F(TrafficSpawnTest, UsesTheTemplatesInOrderFromTheFirstAndWraps) {
  ASSERT_GE(templates_.size(), 3u);
  // Three templates and four points make the last point wrap.
  race_->AllAiTraffic.resize(3);
  IngameManager::StartTrafficIndex = 0;
  Line(40);
  PlacePlayer({0, 0, 0});
  std::vector<SpawnAiTraffic*> points;
  // Reached one after another as the bus drives on.
  for (int i = 0; i < 4; ++i) points.push_back(Point({0, 0.2f, 300.f + 100.f * static_cast<float>(i)}));
  // At each stop the bus is 150 units from point i and 250 from the next, so exactly one new point
  // comes into range and the order of spawning is certain.
  for (int i = 0; i < 4; ++i) {
    PlacePlayer({0, 0, 150.f + 100.f * static_cast<float>(i)});
    Seconds(0.6f);
  }
  const char* expected[4] = {"Traffic_1", "Traffic_2", "Traffic_3", "Traffic_1"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(points[static_cast<size_t>(i)]->spawned(), nullptr) << i;
    EXPECT_EQ(points[static_cast<size_t>(i)]->spawned()->name(), expected[i]) << "spawn point " << i;
  }
  // Four spawns over three templates take the index through 1, 2, 0 and back to 1.
  EXPECT_EQ(IngameManager::StartTrafficIndex, 1);
}

// Two points side by side in one world: a normal one must take the start line and an end one the
// end line, whichever templates they get.
TEST_F(TrafficSpawnTest, EndTrafficDrivesTheEndLineInReverse) {
  Line(20);
  GameObject* end = Line(10, 0, {-3, 0, 400}, "AI_END_WAYPOINT");
  PlacePlayer({0, 0, 0});
  SpawnAiTraffic* start = Point({0, 0.2f, 50});
  // The end line runs from z 400 to 580, and this point at z 530 faces back down it with yaw 180.
  SpawnAiTraffic* back = Point({-3, 0.2f, 530}, 180, true);
  Seconds(0.6f);
  PlacePlayer({0, 0, 400});
  Seconds(0.6f);
  ASSERT_TRUE(start->spawned() && back->spawned());
  auto* a = start->spawned()->transform().GetChild(0)->gameObject()->GetComponent<MovingAICar>();
  auto* b = back->spawned()->transform().GetChild(0)->gameObject()->GetComponent<MovingAICar>();
  EXPECT_FALSE(a->EndWay || a->Istwoway);
  EXPECT_EQ(a->waypointContainer.get(), GameObject::Find("AI_START_WAYPOINT"));
  EXPECT_TRUE(b->EndWay && b->Istwoway);
  EXPECT_EQ(b->waypointContainer.get(), end);

  // Started, it heads for the waypoint ahead of it on the reversed line.
  ASSERT_TRUE(FramesUntil([&] { return b->Ismoving; }, 1.5f));
  ASSERT_FALSE(b->waypoints.empty());
  // The driver's list is turned round, so index 0 is waypoint 9 at z 580 and index 3 is waypoint 6
  // at z 520. Waypoint 7 at z 540 is already behind a car that starts at z 530 and drives towards
  // lower z, which makes 6 the anchor.
  EXPECT_EQ(b->waypoints.front()->name(), "AI_END_WAYPOINT_9");
  EXPECT_EQ(b->waypointname, "AI_END_WAYPOINT_6");
  EXPECT_EQ(b->waypoints[3]->name(), "AI_END_WAYPOINT_6");
  // At least 3, since the car may already have moved on to a later waypoint.
  EXPECT_GE(b->currentWaypoint, 3);
  const float z = b->transform().position().z;
  Seconds(3);
  EXPECT_LT(b->transform().position().z, z - 10) << "towards the start of the track";
}

TEST_F(TrafficSpawnTest, ArmsTheTracksSpawnMarkers) {
  GameObject* track = GameObject::Create("Track");
  for (bool end : {false, true, false}) {
    GameObject* m = GameObject::Create("TrafficSpawn", track);
    m->AddComponent<content::TrafficSpawnPoint>()->EndTraffic = end;
  }
  // A child without a marker must be passed over, so the count stays at 3.
  GameObject::Create("Scenery", track);
  EXPECT_EQ(ArmTrafficSpawns(*track), 3);
  // A second call finds the same markers but must not add another spawner to them, or each would
  // create two vehicles.
  EXPECT_EQ(ArmTrafficSpawns(*track), 0) << "armed once";
  std::vector<bool> flags;
  // Reads the spawners in child order, so the flags must match marker by marker and not just in
  // number.
  for (Transform* t : track->transform().children())
    if (auto* s = t->gameObject()->GetComponent<SpawnAiTraffic>()) flags.push_back(s->EndTraffic);
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
}

// The point is in range from the start, so the empty template list is what prevents the spawn. The
// index must not advance either.
TEST_F(TrafficSpawnTest, WithoutTemplatesNothingIsCreated) {
  race_->AllAiTraffic.clear();
  SpawnAiTraffic* point = Point({0, 0.2f, 50});
  PlacePlayer({0, 0, 0});
  Seconds(2);
  EXPECT_EQ(point->spawned(), nullptr);
  EXPECT_EQ(IngameManager::StartTrafficIndex, 0);
}

}  // namespace
}  // namespace vt::test
