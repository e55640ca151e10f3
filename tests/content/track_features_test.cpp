// Moving parts of a track: signals change colour on their cycle, scripted
// vehicles drive their path once started, and the three sky looks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/assets.h"
#include "content/level_catalog.h"
#include "content/road_path.h"
#include "content/sky_looks.h"
#include "content/track_markers.h"
#include "content/track_objects.h"
#include "content/traffic_signal.h"
#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/path_mover.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vt::test {
namespace {

// Steps a small world through time and checks what a track's signals, scripted vehicles, fail
// zones and skies do. State moves on only while Frames or Seconds run, so each test sets its
// objects up, steps, then reads tags, positions and velocities. Where a place on the road matters,
// the level's file is parsed a second time and a RoadPath made from it serves as the measure. Two
// tests send in a bus with player control off and a set throttle. The sky test needs no level,
// only the parsed looks and the captured log.
class TrackFeaturesTest : public ContentFixture {};

class TriggerLog final : public Component {
 public:
  // Empty until a fail zone is entered, which the drop test uses to end its loop.
  std::string failZone;
  void OnTriggerEnter(GameObject& other) override {
    // Keeps the first zone only: a falling bus may go on into others, and the test asks which one
    // caught it.
    if (other.CompareTag("FailCube") && failZone.empty()) failZone = other.name();
  }
};

TEST_F(TrackFeaturesTest, SignalsSwapTheirTagOnTheirCycle) {
  GameObject* sig = GameObject::Create("Signal");
  GameObject* lamp = GameObject::Create("Lamp", sig);
  auto* lampRenderer = lamp->AddComponent<MeshRenderer>();
  // Red for 2 s, green for 3 s, starting 0.5 s into the cycle. Red therefore ends 1.5 s from now
  // and green 4.5 s from now.
  sig->AddComponent<content::TrafficSignal>(2.f, 3.f, 0.5f);
  // The tag is already right before any frame has run.
  EXPECT_EQ(sig->tag(), "Redsignal");
  const Color red = lampRenderer->color();
  Seconds(1.4f);
  EXPECT_EQ(sig->tag(), "Redsignal");
  Seconds(0.2f);  // 0.5 + 1.6 > 2
  EXPECT_EQ(sig->tag(), "Greensignal");
  EXPECT_FALSE(lampRenderer->color() == red);
  // 4.4 s have passed, 4.9 on the cycle, just short of its end at 5.
  Seconds(2.8f);
  EXPECT_EQ(sig->tag(), "Greensignal");
  // 5.2 on the cycle, which is 0.2 s into the next red.
  Seconds(0.3f);
  EXPECT_EQ(sig->tag(), "Redsignal");
  EXPECT_TRUE(lampRenderer->color() == red);
}

TEST_F(TrackFeaturesTest, SignalsOnATrackFaceTheTrafficTheyStop) {
  Level(1);
  GameObject* a = GameObject::Find("Signal_0_A");
  GameObject* b = GameObject::Find("Signal_0_B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A stands before the crossing in the right lane facing back at traffic
  // coming along the road; B beyond it in the left lane facing along the road,
  // at oncoming traffic. A traffic driver stops for a red signal whose yaw
  // differs from its own by at least 170 degrees.
  const Vec3 road = -a->transform().forward();  // the road's direction at the crossing
  const Vec3 ab = b->transform().position() - a->transform().position();
  EXPECT_GT(glm::dot(ab, road), 0.f);
  EXPECT_GT(glm::dot(b->transform().forward(), road), 0.99f);
  EXPECT_LT(glm::dot(ab, b->transform().right()), 0.f) << "B is on the left of A";
  // Opposite yaws differ by 180 whichever is larger, 10 and 190 as well as 350 and 170, so no
  // wrapping is needed.
  EXPECT_NEAR(std::abs(a->transform().eulerAngles().y - b->transform().eulerAngles().y), 180.f, 1.f);
}

TEST_F(TrackFeaturesTest, AScriptedVehicleDrivesItsPathTowardsThePlayerOnceStarted) {
  Level(1);
  GameObject* zone = GameObject::FindWithTag("AI_CAR_TRIGGER");
  ASSERT_NE(zone, nullptr);
  PathMover* car = zone->GetComponent<content::ScriptedVehicleZone>()->AICar();
  ASSERT_NE(car, nullptr);
  const Vec3 at = car->transform().position();
  Seconds(2);
  const Vec3 rest = car->transform().position();
  // Measured on the ground plane only, so a car settling on its wheels does not count as moving.
  EXPECT_LT(glm::length(Vec2(rest.x - at.x, rest.z - at.z)), 0.2f) << "waits until started";
  car->StartMoving();
  Seconds(4);
  Vec3 now = car->transform().position();
  // 35 m in 4 s is a mean of 8.75 m/s.
  EXPECT_GT(glm::length(now - at), 35.f);
  // Towards the zone (where the player comes from), facing where it goes.
  Vec3 z = zone->transform().position();
  EXPECT_LT(glm::length(now - z), glm::length(at - z));
  // 0.8 allows about 37 degrees between its heading and the straight line to the zone, as the road
  // may bend.
  EXPECT_GT(glm::dot(car->transform().forward(), glm::normalize(z - now)), 0.8f);
  content::TrackData data;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(content::ParseTrack(*content::Assets::ReadText(content::Assets::Path(content::TrackFile(1))), data, error,
                                  warnings));
  // Half the road less the clearance from the kerb: a road 12 m wide with a clearance of 2 m would
  // give 4. The minus sign below puts the car on the oncoming side.
  const float lane = data.roadWidth * 0.5f - content::kTrafficKerbClearance;
  EXPECT_NEAR(content::RoadPath(data).Nearest(now.x, now.z).lateral, -lane, 0.5f) << "keeps to its lane";

  // A bus that drives into it head-on pushes it aside and drives on.
  Physics::SetCollisionRule({1.5f, 1.5f});
  GameObject* bus = GameObject::Instantiate(*content::MakeBusTemplate(content::LoadPlayerBuses()[0], false, "Bus"));
  bus->SetActive(true);
  bus->transform().setPosition(now + car->transform().forward() * 40.f + Vec3(0, 0.3f, 0));
  bus->transform().setRotation(LookRotation(-car->transform().forward()));
  auto* vc = bus->GetComponent<VehicleController>();
  vc->setPlayerControlled(false);
  vc->setThrottle(1);
  auto* body = bus->GetComponent<Rigidbody>();
  // At 15 m/s the bus covers the 40 m in about 2.7 s, so they meet within the 3 s below, sooner if
  // the car is still coming on.
  body->setVelocity(bus->transform().forward() * 15.f);
  float slowest = 99;
  for (int i = 0; i < 60 * 3; ++i) {
    Frames(1);
    // The lowest speed along the bus's own heading in any frame. A short bounce backwards shows
    // here even if the bus has picked up speed again by the end.
    slowest = std::min(slowest, glm::dot(body->velocity(), bus->transform().forward()));
  }
  EXPECT_GT(slowest, 5) << "the bus was thrown back";
  EXPECT_FALSE(car->IsMoving()) << "a car that is hit stops";
  EXPECT_GT(glm::length(car->transform().position() - now), 3) << "pushed aside";
}

// A bus that drives off the road where the land drops away and no rail
// stands ends up in a fail zone, as the race's track rules need.
TEST_F(TrackFeaturesTest, ABusLeavingTheRoadAtADropFallsIntoAFailZone) {
  // The first open drop on the right, on any level.
  content::TrackData data;
  // -1 means none found yet; it also keeps the search going.
  float dropAt = -1;
  int level = 1;
  for (; level <= content::kLevelCount && dropAt < 0; ++level) {
    std::string error;
    std::vector<std::string> warnings;
    auto text = content::Assets::ReadText(content::Assets::Path(content::TrackFile(level)));
    ASSERT_TRUE(text);
    ASSERT_TRUE(content::ParseTrack(*text, data, error, warnings)) << error;
    // Distance along the road to the start of the segment. With segments of 100 m and 80 m and the
    // drop on the second, dropAt is 100 + 40 = 140.
    float s = 0;
    for (const auto& seg : data.segments) {
      // A segment over 60 m leaves more than 30 m of open edge on either side of its middle, room
      // for the bus to go over.
      if (content::HasSide(seg.drop, content::Side::Right) && !content::HasSide(seg.rail, content::Side::Right) &&
          seg.length > 60 && dropAt < 0)
        dropAt = s + seg.length * 0.5f;
      s += seg.length;
    }
  }
  ASSERT_GT(dropAt, 0) << "no level drops open on the right";
  content::RoadPath path(data);
  // The loop's ++level still runs after the find, so a drop on level 4 leaves level at 5. The data
  // is still that of level 4, because the loop ends before another parse.
  Level(level - 1);

  content::RoadSample r = path.At(dropAt);
  GameObject* bus = GameObject::Instantiate(*content::MakeBusTemplate(content::LoadPlayerBuses()[0], false, "Bus"));
  bus->SetActive(true);
  bus->transform().setPosition(r.position + r.right * 3.f + Vec3(0, 0.2f, 0));
  // Faces straight off the road, so the throttle alone takes it over the edge.
  bus->transform().setRotation(LookRotation(r.right));
  bus->setTag("Player");
  auto* watch = bus->AddComponent<TriggerLog>();
  auto* vc = bus->GetComponent<VehicleController>();
  vc->setPlayerControlled(false);
  vc->setThrottle(0.6f);
  // At most 720 frames, 12 s, ending at the first fail zone.
  for (int i = 0; i < 60 * 12 && watch->failZone.empty(); ++i) Frames(1);
  EXPECT_FALSE(watch->failZone.empty()) << "bus at y " << bus->transform().position().y << ", road at " << r.position.y;
  EXPECT_NE(watch->failZone, "FailCube_Below") << "caught in the ravine, not under the land";
}

TEST_F(TrackFeaturesTest, ThreeSkyLooksOnePerLevelGroup) {
  // Made before the looks are loaded, so that it catches any complaint about the game's own file.
  LogCapture log;
  auto skies = content::LoadSkyLooks();
  EXPECT_TRUE(log.lines().empty());
  std::set<std::tuple<float, float, float>> tops;
  for (const auto& s : skies) {
    ASSERT_NE(s, nullptr);
    tops.insert({s->top.r, s->top.g, s->top.b});
  }
  // A set drops duplicates, so three entries mean that no two looks share a top colour.
  EXPECT_EQ(tops.size(), 3u);
  // The groups take turns, (level - 1) % 3: level 5 is in group 1, as level 2 is.
  const int groups[15] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
  for (int level = 1; level <= 15; ++level) EXPECT_EQ(content::SkyGroup(level), groups[level - 1]) << level;

  auto broken = content::ParseSkyLooks("{\"skies\": [{\"top\": 5}]}", "test");
  EXPECT_TRUE(log.Contains("skies test: \"top\" is not a colour"));
  EXPECT_TRUE(log.Contains("sky 2 is missing"));
  // Bad or absent entries still yield a look, so no slot is null.
  for (const auto& s : broken) EXPECT_NE(s, nullptr);

  // 1e308 is a valid double but too large for a float, where it would become infinite.
  auto hostile = content::ParseSkyLooks(
      R"({"skies": [{"sunIntensity": 1e30, "fogStart": 500, "fogEnd": 100, "sunDirection": [1e308, 1e308, 0]}]})",
      "hostile");
  EXPECT_TRUE(log.Contains("skies hostile: skies[0] \"sunIntensity\" = 1e+30 is outside 0 to 8"));
  EXPECT_TRUE(log.Contains("skies[0] \"fogEnd\" = 100 is not past \"fogStart\" = 500"));
  EXPECT_TRUE(log.Contains("\"sunDirection\" must be three numbers"));
  // A rejected value leaves the default in place; it is not clamped to the limit of 8.
  EXPECT_EQ(hostile[0]->sunIntensity, SkyMaterial{}.sunIntensity);
  // The file has 500 and 100, so at least one of them must have been replaced.
  EXPECT_LT(hostile[0]->fogStart, hostile[0]->fogEnd);
  EXPECT_TRUE(std::isfinite(hostile[0]->sunDirection.x));
}

}  // namespace
}  // namespace vt::test
