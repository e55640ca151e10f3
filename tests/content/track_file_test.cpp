// Track files that are missing or broken: a clear log line and a plain
// straight track that still has everything the race needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/level_catalog.h"
#include "content/track_data.h"
#include "content_fixture.h"
#include "platform/core/log.h"

namespace vt::test {
namespace {

// Feeds level loaders missing, malformed and out-of-range track files and checks what they log and
// build. Tests mostly go through LevelFrom, which writes the text to disk, points a template's
// loader at it, then clones and activates the level. Activation is what runs the load, so a
// LogCapture has to exist before it. Structural faults must end in the fallback track, while
// single bad values must be logged and leave the rest of the road in use. The last test pins down
// when building happens.
class TrackFileTest : public ContentFixture {
 protected:
  // A level whose loader reads `text` from a file of its own.
  GameObject* LevelFrom(const std::string& text, int level = 2) {
    // The process id keeps test processes running side by side from overwriting each other's
    // track.json.
    auto dir = std::filesystem::temp_directory_path() / ("vt_track_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    path_ = (dir / "track.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path_) << text;
    GameObject* tmpl = content::MakeLevelTemplate(level);
    // Set on the template before cloning, so that the copy already carries the path when SetActive
    // makes it load.
    Loader(tmpl)->file = path_;
    GameObject* copy = GameObject::Instantiate(*tmpl);
    copy->SetActive(true);
    return copy;
  }
  ~TrackFileTest() override {
    // Removes the whole per-process directory, not just the file. The path is still empty in tests
    // that don't call LevelFrom, and then there is nothing to remove.
    if (!path_.empty()) std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
  }
  // Full path of the written file; tests also search the log for it.
  std::string path_;
};

// One faulty text and the complaint it must cause. The name becomes the test's suffix, so it must
// be unique and hold only characters GoogleTest accepts there.
struct BrokenCase {
  const char* name;
  std::string text;
  const char* reason;  // part of the log line
};

class BrokenTrackTest : public TrackFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTrackTest, FallsBackToAStraightTrackWithALogLine) {
  LogCapture log;
  GameObject* lvl = LevelFrom(GetParam().text);
  auto* loader = Loader(lvl);
  EXPECT_TRUE(loader->usedFallback());
  // Exactly one: the reason and the fallback notice must share a line, and a second line naming
  // the file fails the test too.
  ASSERT_EQ(log.Count(path_), 1) << "one line naming the file";
  EXPECT_TRUE(log.Contains(GetParam().reason));
  EXPECT_TRUE(log.Contains("plain straight track"));
  // Everything the race, the traffic and the autopilot look for is there.
  for (const char* name : {"Player_posi", "AI_Posi_1", "Waypoints_TRACK", "AI_START_WAYPOINT", "AI_END_WAYPOINT"})
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
  EXPECT_NE(GameObject::FindWithTag("Finish"), nullptr);
  // The bound is an average of 7 m/s over the limit of level 2, the level LevelFrom uses by
  // default; the two numbers must change together.
  EXPECT_NE(GameObject::FindWithTag("FailCube"), nullptr);
  // Short enough for the slowest bus with the clock to spare.
  EXPECT_LT(loader->info().raceDistance, 7.f * content::LevelTimeLimit(2));
}

// Each text should trip only the rule it names. TooLong uses five segments of 2000 m, each still
// allowed, for 10000 m in all. Coiled turns 6 x 170 = 1020 degrees in 360 m, nearly three laps of
// its ring. HugeWidth expects 1e+300 in the message, a value no float can hold, so the range check
// has to see the number before it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTrackTest,
    ::testing::Values(BrokenCase{"NotJson", "{\"road\": [1, 2", "not a JSON document"},
                      BrokenCase{"NotAnObject", "[1, 2, 3]", "not a JSON object"},
                      BrokenCase{"NoRoad", "{\"name\": \"x\"}", "no \"road\""},
                      BrokenCase{"NoSegments", "{\"road\": {\"segments\": []}}", "no segments"},
                      BrokenCase{"SegmentWithoutLength", "{\"road\": {\"segments\": [{\"turn\": 20}]}}", "no length"},
                      BrokenCase{"NegativeLength", "{\"road\": {\"segments\": [{\"length\": -5}]}}",
                                 "road.segments[0] \"length\" = -5 is outside 5 to 2000"},
                      BrokenCase{"HugeWidth", "{\"road\": {\"width\": 1e300, \"segments\": [{\"length\": 400}]}}",
                                 "road \"width\" = 1e+300 is outside 6 to 30"},
                      BrokenCase{"TooManySegments",
                                 "{\"road\": {\"segments\": [" +
                                     [] {
                                       std::string s;
                                       // One more than the 400 allowed. At 10 m each they total
                                       // 4010 m, so neither the segment length range nor the 8000
                                       // m limit is what rejects the file.
                                       for (int i = 0; i < 401; ++i)
                                         s += std::string(i ? "," : "") + "{\"length\": 10}";
                                       return s;
                                     }() +
                                     "]}}",
                                 "401 segments, more than 400"},
                      BrokenCase{"Coiled",
                                 // 170 degrees every 60 m passes the turn range but circles a 20 m ring.
                                 "{\"road\": {\"segments\": [{\"length\": 60, \"turn\": 170}, {\"length\": 60, "
                                 "\"turn\": 170}, {\"length\": 60, \"turn\": 170}, {\"length\": 60, \"turn\": 170}, "
                                 "{\"length\": 60, \"turn\": 170}, {\"length\": 60, \"turn\": 170}]}}",
                                 "comes back across itself"},
                      BrokenCase{"FinishOffTheRoad", "{\"road\": {\"segments\": [{\"length\": 300}]}, \"finish\": 900}",
                                 "finish"},
                      BrokenCase{"TooLong",
                                 "{\"road\": {\"segments\": [{\"length\": 2000}, {\"length\": 2000}, {\"length\": "
                                 "2000}, {\"length\": 2000}, {\"length\": 2000}]}}",
                                 "more than 8000 m"},
                      BrokenCase{"Empty", "", "not a JSON document"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackFileTest, MissingFileFallsBackWithALogLine) {
  LogCapture log;
  GameObject* tmpl = content::MakeLevelTemplate(3);
  // Set directly instead of through LevelFrom, which would create the file.
  Loader(tmpl)->file = "tracks/no_such_level.json";
  GameObject* lvl = GameObject::Instantiate(*tmpl);
  lvl->SetActive(true);
  EXPECT_TRUE(Loader(lvl)->usedFallback());
  // Matches from the file name on, so the test doesn't depend on how the loader writes the
  // directory before it.
  EXPECT_TRUE(log.Contains("no_such_level.json: cannot be read"));
  EXPECT_NE(GameObject::Find("Player_posi"), nullptr);
}

TEST_F(TrackFileTest, UnusableValuesAreLoggedAndSkippedWithoutAFallback) {
  LogCapture log;
  GameObject* lvl = LevelFrom(R"({"road": {"segments": [{"length": 400}]}, "finish": 350,
      "terrain": {"grass": "green"}, "boosters": [100, 5000], "traffic": [{"end": true}]})");
  EXPECT_FALSE(Loader(lvl)->usedFallback());
  EXPECT_TRUE(log.Contains("\"grass\" is not a colour"));
  EXPECT_TRUE(log.Contains("booster"));
  EXPECT_TRUE(log.Contains("traffic[0] has no distance"));
  // Of the boosters at 100 and 5000 only the first lies on the 400 m road, so one is left.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Booster").size(), 1u);
}

// Values no real track has, each logged with its file, entry and value and
// replaced by the default: the road stays a plain, finite, raceable one.
TEST_F(TrackFileTest, OutOfRangeValuesAreLoggedAndReplacedByTheirDefaults) {
  LogCapture log;
  // Two segments pass the plain ranges and fail on shape: 170 degrees over 40 m is a radius of
  // about 13.5 m, where the Coiled case's 60 m gives about 20 m and is accepted; a climb of 90
  // over 200 m is a grade of 0.45.
  GameObject* lvl = LevelFrom(R"({"seed": -3, "road": {"lanes": 1e30, "segments": [
      {"length": 200, "climb": 1e33}, {"length": 200, "turn": 1e38}, {"length": 200, "turn": 720},
      {"length": 40, "turn": 170}, {"length": 200, "climb": 90, "dropDepth": 1e9}]},
      "terrain": {"hillHeight": 1e20, "margin": -5}, "scenery": {"trees": 1e9},
      "finish": 800, "endSection": 1e9,
      "signals": [{"at": 300, "red": 0}], "obstacles": [{"at": 400, "offset": 1e6}],
      "aiCarTriggers": [{"at": 200, "speed": 1e30}]})");
  auto* loader = Loader(lvl);
  EXPECT_FALSE(loader->usedFallback());
  // Some entries stop before the allowed range, so those limits can change without breaking the
  // test.
  for (const char* line :
       {"\"seed\" = -3 is outside", "road \"lanes\" = 1e+30 is outside 1 to 6",
        "road.segments[0] \"climb\" = 1e+33 is outside -150 to 150", "road.segments[1] \"turn\" = 1e+38",
        "road.segments[2] \"turn\" = 720", "road.segments[3] \"turn\" = 170 over 40 m bends tighter",
        "road.segments[4] \"climb\" = 90 over 200 m is steeper", "road.segments[4] \"dropDepth\" = 1e+09",
        "terrain \"hillHeight\" = 1e+20", "terrain \"margin\" = -5", "scenery \"trees\" = 1e+09",
        "\"endSection\" = 1e+09", "signals[0] \"red\" = 0", "obstacles[0] \"offset\" = 1e+06",
        "aiCarTriggers[0] \"speed\" = 1e+30"}) {
    // Counting instead of searching also catches a value that is reported twice.
    EXPECT_EQ(log.Count(line), 1) << line;
  }
  for (const auto& l : log.lines()) {
    if (l.find("is outside") != std::string::npos) {
      EXPECT_NE(l.find(path_), std::string::npos) << l;
    }
  }
  // 200 + 200 + 200 + 40 + 200 = 840: a bad turn or climb is replaced, but its segment keeps its
  // length.
  EXPECT_NEAR(loader->info().roadLength, 840, 1);
  // The rejected climb of 90 over 200 m would average 0.45, well over this bound.
  EXPECT_LT(loader->info().maxGrade, 0.3f);
}

// A level template is cheap to keep: nothing is built until a copy is
// activated, and a copy of a built level is not built twice.
TEST_F(TrackFileTest, TemplatesBuildOnlyWhenACopyIsActivated) {
  GameObject* tmpl = content::MakeLevelTemplate(1);
  EXPECT_EQ(tmpl->transform().childCount(), 0);
  GameObject* copy = GameObject::Instantiate(*tmpl);
  EXPECT_EQ(copy->transform().childCount(), 0);
  copy->SetActive(true);
  const int built = copy->transform().childCount();
  // Makes the last comparison meaningful: two empty levels would have equal counts as well.
  EXPECT_GT(built, 10);
  // Building the copy must not add children to the template it came from.
  EXPECT_EQ(tmpl->transform().childCount(), 0);
  GameObject* again = GameObject::Instantiate(*copy);
  // The clone brings the built children along, so a loader that built again on top of them would
  // raise the count.
  EXPECT_EQ(again->transform().childCount(), built);
}

}  // namespace
}  // namespace vt::test
