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

class TrackFileTest : public ContentFixture {
 protected:
  // A level whose loader reads `text` from a file of its own.
  GameObject* LevelFrom(const std::string& text, int level = 2) {
    auto dir = std::filesystem::temp_directory_path() / ("vt_track_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    path_ = (dir / "track.json").string();
    std::ofstream(path_) << text;
    GameObject* tmpl = content::MakeLevelTemplate(level);
    Loader(tmpl)->file = path_;
    GameObject* copy = GameObject::Instantiate(*tmpl);
    copy->SetActive(true);
    return copy;
  }
  ~TrackFileTest() override {
    if (!path_.empty()) std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
  }
  std::string path_;
};

struct BrokenCase {
  const char* name;
  const char* text;
  const char* reason;  // part of the log line
};

class BrokenTrackTest : public TrackFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTrackTest, FallsBackToAStraightTrackWithALogLine) {
  LogCapture log;
  GameObject* lvl = LevelFrom(GetParam().text);
  auto* loader = Loader(lvl);
  EXPECT_TRUE(loader->usedFallback());
  ASSERT_EQ(log.Count(path_), 1) << "one line naming the file";
  EXPECT_TRUE(log.Contains(GetParam().reason));
  EXPECT_TRUE(log.Contains("plain straight track"));
  // Everything the race, the traffic and the autopilot look for is there.
  for (const char* name : {"Player_posi", "AI_Posi_1", "Waypoints_TRACK", "AI_START_WAYPOINT", "AI_END_WAYPOINT"})
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
  EXPECT_NE(GameObject::FindWithTag("Finish"), nullptr);
  EXPECT_NE(GameObject::FindWithTag("FailCube"), nullptr);
  // Short enough for the slowest bus with the clock to spare.
  EXPECT_LT(loader->info().raceDistance, 7.f * content::LevelTimeLimit(2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTrackTest,
    ::testing::Values(BrokenCase{"NotJson", "{\"road\": [1, 2", "not a JSON document"},
                      BrokenCase{"NotAnObject", "[1, 2, 3]", "not a JSON object"},
                      BrokenCase{"NoRoad", "{\"name\": \"x\"}", "no \"road\""},
                      BrokenCase{"NoSegments", "{\"road\": {\"segments\": []}}", "no segments"},
                      BrokenCase{"SegmentWithoutLength", "{\"road\": {\"segments\": [{\"turn\": 20}]}}", "no length"},
                      BrokenCase{"NegativeLength", "{\"road\": {\"segments\": [{\"length\": -5}]}}", "above 0"},
                      BrokenCase{"FinishOffTheRoad", "{\"road\": {\"segments\": [{\"length\": 300}]}, \"finish\": 900}",
                                 "finish"},
                      BrokenCase{"TooLong",
                                 "{\"road\": {\"segments\": [{\"length\": 4000}, {\"length\": 4000}, {\"length\": "
                                 "4000}, {\"length\": 4000}, {\"length\": 4000}, {\"length\": 4000}]}}",
                                 "longer than"},
                      BrokenCase{"Empty", "", "not a JSON document"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackFileTest, MissingFileFallsBackWithALogLine) {
  LogCapture log;
  GameObject* tmpl = content::MakeLevelTemplate(3);
  Loader(tmpl)->file = "tracks/no_such_level.json";
  GameObject* lvl = GameObject::Instantiate(*tmpl);
  lvl->SetActive(true);
  EXPECT_TRUE(Loader(lvl)->usedFallback());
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
  EXPECT_TRUE(log.Contains("\"traffic\" has no distance"));
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Booster").size(), 1u);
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
  EXPECT_GT(built, 10);
  EXPECT_EQ(tmpl->transform().childCount(), 0);
  GameObject* again = GameObject::Instantiate(*copy);
  EXPECT_EQ(again->transform().childCount(), built);
}

}  // namespace
}  // namespace vt::test
