// Rules every track keeps so that a race is fair: rails on the ravine side,
// boosters on straights with room to spare, traffic lines that end off the
// road, obstacles beside lanes that no traffic drives, and a road wide
// enough to pass on; and the challenge rising with the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/assets.h"
#include "content/level_catalog.h"
#include "content/road_path.h"
#include "content/track_data.h"
#include "content_fixture.h"

namespace vt::test {
namespace {

// Straight road a booster leaves ahead of a bus before the next bend: its
// thrust lasts 2 s and a boosted bus needs the rest to slow down for a bend.
constexpr float kBoosterRunOut = 120;
// A traffic driver takes the next waypoint 15 m short of the one it drives
// to (MovingAICar::kWaypointReach) and parks when that is the last.
constexpr float kTrafficReach = 15;
// Half the width of the widest traffic vehicle, and a little more.
constexpr float kCarHalfWidth = 1.3f;

content::TrackData ReadTrack(int level) {
  content::TrackData data;
  std::string error;
  std::vector<std::string> warnings;
  auto text = content::Assets::ReadText(content::Assets::Path(content::TrackFile(level)));
  EXPECT_TRUE(text) << level;
  if (text) {
    EXPECT_TRUE(content::ParseTrack(*text, data, error, warnings)) << error;
  }
  return data;
}

// The segment at distance s and the distance where it starts.
std::pair<size_t, float> SegmentAt(const content::TrackData& t, float s) {
  float start = 0;
  for (size_t i = 0; i < t.segments.size(); ++i) {
    if (s < start + t.segments[i].length) return {i, start};
    start += t.segments[i].length;
  }
  return {t.segments.size() - 1, start - t.segments.back().length};
}

class TrackRulesTest : public ContentFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TrackRulesTest, RailsBoostersObstaclesAndWidth) {
  const content::TrackData t = ReadTrack(GetParam());
  ASSERT_FALSE(t.segments.empty());
  // Wide enough for a bus on the centre line to pass traffic in either lane
  // with a metre to spare.
  EXPECT_GE(t.roadWidth, 11);

  for (size_t i = 0; i < t.segments.size(); ++i) {
    const content::RoadSegment& seg = t.segments[i];
    // A guard rail stands on a ravine side, never on the other.
    EXPECT_EQ(static_cast<int>(seg.rail) & ~static_cast<int>(seg.drop), 0) << "segment " << i;
    // A ravine beside a bend lies outside it, behind a rail.
    if (seg.turn != 0 && seg.drop != content::Side::None) {
      const content::Side outside = seg.turn > 0 ? content::Side::Left : content::Side::Right;
      EXPECT_EQ(seg.drop, outside) << "segment " << i;
      EXPECT_EQ(seg.rail, outside) << "segment " << i;
    }
  }

  for (float at : t.boosters) {
    auto [i, start] = SegmentAt(t, at);
    EXPECT_EQ(t.segments[i].turn, 0) << "booster at " << at << " stands on a bend";
    float straight = start - at;
    for (size_t k = i; k < t.segments.size() && t.segments[k].turn == 0; ++k) straight += t.segments[k].length;
    EXPECT_GE(straight, kBoosterRunOut) << "booster at " << at << " stands before a bend";
  }

  // Start traffic drives the right lane before the end section, end traffic
  // the left lane after it, the scripted cars the left lane past their zones.
  for (const content::ObstacleSpec& o : t.obstacles) {
    if (o.at < t.endSection) {
      EXPECT_LT(o.offset, 0) << "obstacle at " << o.at << " in the lane of start traffic";
      for (const content::ScriptedCarSpec& car : t.aiCarTriggers)
        EXPECT_FALSE(o.at > car.at - 70 && o.at < car.at + car.ahead + 10)
            << "obstacle at " << o.at << " on a scripted car's way";
    } else {
      EXPECT_GT(o.offset, 0) << "obstacle at " << o.at << " in the lane of end traffic";
    }
  }
}

TEST_P(TrackRulesTest, TrafficParksOffTheRoadAtTheEndOfItsLine) {
  const int level = GetParam();
  const content::TrackData t = ReadTrack(level);
  const content::RoadPath path(t);
  Level(level);
  for (const char* name : {"AI_START_WAYPOINT", "AI_END_WAYPOINT"}) {
    SCOPED_TRACE(name);
    GameObject* line = GameObject::Find(name);
    ASSERT_NE(line, nullptr);
    std::vector<Vec3> w;
    for (Transform* ch : line->transform().children()) w.push_back(ch->position());
    // End traffic drives its line backwards.
    if (std::string(name) == "AI_END_WAYPOINT") std::reverse(w.begin(), w.end());
    ASSERT_GE(w.size(), 4u);
    // Where a driver parks: kTrafficReach short of the last but one, coming from the one before.
    const Vec3 from = w[w.size() - 3], to = w[w.size() - 2];
    const Vec3 parked = to + glm::normalize(from - to) * kTrafficReach;
    const content::RoadPoint p = path.Nearest(parked.x, parked.z);
    EXPECT_GT(p.distance, t.roadWidth * 0.5f + kCarHalfWidth) << "parks on the road at " << p.s;
    // Nothing on that verge to drive into.
    auto [i, start] = SegmentAt(t, p.s);
    const content::Side side = p.lateral > 0 ? content::Side::Right : content::Side::Left;
    EXPECT_FALSE(content::HasSide(t.segments[i].rail, side)) << "a rail at " << p.s;
    EXPECT_FALSE(content::HasSide(t.segments[i].drop, side)) << "a ravine at " << p.s;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackRulesTest, ::testing::Range(1, content::kLevelCount + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

// Later levels are narrower, busier and tighter.
TEST(TrackCurve, LaterLevelsAreNarrowerBusierAndTighter) {
  auto tightest = [](const content::TrackData& t) {
    float r = 1e9f;
    for (const auto& seg : t.segments)
      if (seg.turn != 0) r = std::min(r, seg.length / std::abs(seg.turn * 3.14159265f / 180));
    return r;
  };
  content::TrackData prev = ReadTrack(1);
  for (int level = 2; level <= content::kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    content::TrackData t = ReadTrack(level);
    EXPECT_LE(t.roadWidth, prev.roadWidth);
    EXPECT_GE(t.traffic.size(), prev.traffic.size());
    prev = t;
  }
  const content::TrackData first = ReadTrack(1), last = ReadTrack(content::kLevelCount);
  EXPECT_LT(tightest(last), 0.5f * tightest(first));
  EXPECT_GT(last.obstacles.size(), first.obstacles.size());
}

}  // namespace
}  // namespace vt::test
