// Recorded races played back: a key-driven race and its replay give the same
// race line, the committed recordings still play as recorded, and the best
// run's ghost drives beside the bus without touching anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/key_driver.h"
#include "app/race_run.h"
#include "content/wheel_visual.h"
#include "platform/core/game_object.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "replay/ghost_bus.h"
#include "replay/replay_library.h"
#include "support/shared_state.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

class ReplayRunTest : public ::testing::Test {
 protected:
  ReplayRunTest() {
    dir_ = fs::temp_directory_path() / ("vantorra-replay-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  ~ReplayRunTest() override { fs::remove_all(dir_); }

  static void Fresh() {
    test::ResetSharedState();
    IngameManager::isShieldActivated = false;
  }
  Options RaceOptions(int level) const {
    Options o;
    o.headless = true;
    o.race = true;
    o.level = level;
    o.dataDir = dir_.string();
    return o;
  }
  // The recordings of the data folder, oldest first.
  std::vector<fs::path> Recent() const {
    std::vector<fs::path> files;
    for (auto& f : fs::directory_iterator(dir_ / "replays"))
      if (f.path().filename().string().rfind("race-", 0) == 0) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // The race line of `replay` played back headless.
  static nlohmann::ordered_json Replayed(replay::Replay replay, std::optional<double>* divergedAt = nullptr) {
    Fresh();
    std::ostringstream out, err;
    Options o;
    o.headless = true;
    o.dataDir = (fs::temp_directory_path() / ("vantorra-replayed-" + std::to_string(::getpid()))).string();
    RaceRun run(o, out, err, std::move(replay));
    run.engine().log().SetStderr(false);
    while (run.Step()) {
    }
    if (divergedAt) *divergedAt = run.player()->divergedAt();
    auto j = run.Summary();
    fs::remove_all(*o.dataDir);
    return j;
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(ReplayRunTest, AKeyDrivenRaceAndItsReplayPrintTheSameLineFromAFileWellUnder100KB) {
  // Level 10 has the longest clock: three minutes of keys, resets and traffic.
  Fresh();
  nlohmann::ordered_json original;
  long long frames = 0;
  {
    Options o = RaceOptions(10);
    o.maxSeconds = 190;
    RaceRun run(o, out_, err_);
    run.engine().log().SetStderr(false);
    test::KeyDriver driver(run.engine());
    while (run.Step()) driver.Frame();
    original = run.Summary();
    frames = run.engine().time().frameCount;
  }
  ASSERT_GT(frames, 120 * 60) << original.dump();
  const std::vector<fs::path> files = Recent();
  ASSERT_EQ(files.size(), 1u);
  const double perSecond = static_cast<double>(fs::file_size(files[0])) / (static_cast<double>(frames) / 60);
  EXPECT_LT(perSecond * 180, 50 * 1024) << "a 180 s race in half of 100 KB";

  std::string why;
  auto replay = replay::ReplayLibrary::Load(files[0], &why);
  ASSERT_TRUE(replay) << why;
  EXPECT_EQ(replay->level, 10);
  EXPECT_EQ(static_cast<long long>(replay->frames.size()), frames);
  std::optional<double> diverged;
  EXPECT_EQ(Replayed(std::move(*replay), &diverged).dump(), original.dump());
  EXPECT_FALSE(diverged) << *diverged;
}

// The committed recordings, played by every test run: a change that alters
// how races play shows here first. When such a change is meant, record them
// again with tests/app/replays/record.sh (from the repository's root, after a
// build) and commit the new .vtr and .json files with the change.
TEST_F(ReplayRunTest, TheCommittedRecordingsStillPlayAsRecorded) {
  const fs::path here = fs::path(VT_TEST_SOURCE_DIR) / "app" / "replays";
  for (const char* name : {"autopilot_level3", "keys_level2", "video_revive"}) {
    SCOPED_TRACE(name);
    std::string why;
    auto replay = replay::ReplayLibrary::Load(here / (std::string(name) + ".vtr"), &why);
    ASSERT_TRUE(replay) << why;
    std::ifstream in(here / (std::string(name) + ".json"));
    std::string expected;
    std::getline(in, expected);
    std::optional<double> diverged;
    EXPECT_EQ(Replayed(std::move(*replay), &diverged).dump(), expected);
    EXPECT_FALSE(diverged) << "the race leaves its recording at " << *diverged << " s";
  }
}

TEST_F(ReplayRunTest, TheBestRunDrivesASeeThroughGhostThatMeetsNothing) {
  // The first finish of level 1 becomes its best run (and best time).
  Fresh();
  Options o = RaceOptions(1);
  o.autopilot = true;
  {
    Fresh();
    RaceRun run(o, out_, err_);
    run.engine().log().SetStderr(false);
    while (run.Step()) {
    }
  }
  ASSERT_TRUE(fs::exists(dir_ / "replays" / "best-level-01.vtr"));

  // The same race again, with the ghost and without it: the ghost sits on
  // the bus all the way (the same seed, the same driver) and changes nothing.
  auto race = [&](bool ghost, std::vector<float>* gaps) {
    Fresh();
    {
      // The setting as the menu's would leave it, and no third win (its rate popup) yet.
      Engine settings;
      settings.log().SetStderr(false);
      settings.AddSubsystem<PrefStore>(dir_ / kPrefsFileName);
      PlayerPrefs::SetString(replay::GhostBus::kPrefKey, ghost ? "true" : "false");
      PlayerPrefs::SetInt("count_level", 0);
    }
    RaceRun run(o, out_, err_);
    run.engine().log().SetStderr(false);
    GameObject* g = GameObject::Find("GhostBus");
    EXPECT_EQ(g != nullptr, ghost);
    if (g) {
      for (Component* c : g->GetComponentsInChildren<Component>(true)) {
        const bool look = dynamic_cast<MeshRenderer*>(c) || dynamic_cast<content::WheelVisual*>(c) ||
                          dynamic_cast<replay::GhostBus*>(c);
        EXPECT_TRUE(look) << "the ghost carries only its look, not a " << typeid(*c).name();
      }
      for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_LT(r->color().a, 1);
    }
    while (run.Step()) {
      GameObject* bus = IngameManager::Obj ? IngameManager::Obj->_player.get() : nullptr;
      // While the race runs (at the finish the clock stops, and the ghost with it).
      if (g && bus && bus->activeInHierarchy() && !UIManager::Obj->IsLevelComplete)
        gaps->push_back(glm::distance(g->transform().position(), bus->transform().position()));
    }
    auto j = run.Summary();
    for (const char* money : {"money_before", "money_after", "levels_unlock_before", "levels_unlock_after"})
      j.erase(money);
    return j.dump();
  };
  std::vector<float> gaps;
  const std::string withGhost = race(true, &gaps);
  EXPECT_EQ(race(false, &gaps), withGhost);
  ASSERT_GT(gaps.size(), 1000u);
  // The ghost shows the bus as it was drawn, up to one physics step (at most
  // 0.6 m at this speed) behind where its body is after the frame.
  EXPECT_LT(*std::max_element(gaps.begin(), gaps.end()), 0.6f) << "the ghost keeps to its run";
}

}  // namespace
}  // namespace vt::app
