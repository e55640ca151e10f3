// The start-up in the program's own engine: headless runs on a data folder,
// the stand-ins scripted by --stand-ins and --clock, and --notifications.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/ad_manager.h"
#include "app/command_line.h"
#include "app/engine_setup.h"
#include "app/notification_list.h"
#include "menu/level_selection_page.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/gameservices/game_services_page.h"
#include "platform/gameservices/local_game_services.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"
#include "race_pages/level_complete_page.h"
#include "scenes/build_list.h"
#include "startup/constant_sdk.h"
#include "startup/my_notification.h"
#include "state/pref_keys.h"
#include "support/shared_state.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and clean statics. The data folder lies one level below
// base_, so a test can delete it between launches, or keep it to act as a restart.
class StartupRunTest : public ::testing::Test {
 protected:
  StartupRunTest() {
    test::ResetSharedState();
    // Statics that outlive an engine; the tests here build several engines in one process.
    ConstantSdk::sdkControl.reset();
    ConstantSdk::listMoreApp.reset();
    MyNotification::pluginActivity.reset();
    base_ = fs::temp_directory_path() / ("vantorra-startup-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    // The settings file is written straight into base_ before any engine runs, so the folder must
    // exist by now.
    fs::create_directories(base_);
  }
  ~StartupRunTest() override { fs::remove_all(base_); }

  Options Headless(const std::string& standIns = "") {
    Options o;
    o.headless = true;
    o.dataDir = (base_ / "data").string();
    if (!standIns.empty()) {
      // The temporary stream closes at the end of this statement, so the file is complete before
      // CreateEngine reads it. A later call overwrites it.
      std::ofstream(base_ / "stand_ins.json") << standIns;
      o.standIns = (base_ / "stand_ins.json").string();
    }
    return o;
  }
  // Builds the program's engine and loads the first scene, as a headless run
  // does; a later launch unless told otherwise (the first one's welcome gift
  // holds the way to the menu).
  std::unique_ptr<Engine> Start(const Options& o, std::unique_ptr<LogCapture>* log = nullptr,
                                bool firstLaunch = false) {
    std::string error;
    auto engine = CreateEngine(o, RunMode::Headless, &error);
    EXPECT_EQ(error, "");
    engine->log().SetStderr(false);
    // Has to come after CreateEngine, which opens the preferences, and before the splash scene
    // loads.
    if (!firstLaunch) PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    // Capturing starts after the engine is built and before the first scene, so lines logged while
    // building it are not counted.
    if (log) *log = std::make_unique<LogCapture>();
    SceneManager::LoadSceneImmediately(scenes::kSplashScene);
    return engine;
  }
  static std::string Scene() { return SceneManager::GetActiveScene().name; }

  fs::path base_;
};

// Each case starts from an empty data folder, advances the given time and must be in the menu, by
// itself or after the popup's button.
TEST_F(StartupRunTest, TheRunsOfTheStandInsSettingsReachTheMenuTheirWay) {
  struct Case {
    const char* what;
    const char* settings;
    float seconds;
    bool popup;  // the network popup shows, and its button is pressed
    bool adShown;
    const char* logLine;
  };
  // The times leave some slack: in the first case the SDK starts after 2 s and the ad takes 1 s
  // more, so 4 s suffice. In the third the popup is already up when the SDK starts at 9 s, and the
  // menu follows without a press.
  const Case cases[] = {
      {"an SDK that starts and an ad that loads", R"({"publisher_sdk":{"start_delay":2,"load":{"delay":1}}})", 4, false,
       true, "Finish init sdk 0  Init success"},
      {"a silent SDK", R"({"publisher_sdk":{"start":"silent"}})", 7.5f, true, false, "Network popup shown"},
      {"an SDK starting after the popup", R"({"publisher_sdk":{"start_delay":9}})", 10.5f, false, true,
       "Network popup shown"},
      {"a failing ad", R"({"publisher_sdk":{"placements":{"start_app":{"outcome":"error","error":"No fill"}}}})", 3,
       false, false, "Start ad failed: No fill"},
      {"a throwing start", R"({"publisher_sdk":{"start":"throw","init_exception":"boom"}})", 0.1f, false, false,
       "Crash : boom"},
  };
  for (const Case& c : cases) {
    fs::remove_all(base_ / "data");
    std::unique_ptr<LogCapture> capture;
    auto engine = Start(Headless(c.settings), &capture);
    // Refers to the capture, so log must not be used after capture.reset() below.
    const LogCapture& log = *capture;
    engine->Advance(c.seconds, 1.f / 60);
    if (c.popup) {
      EXPECT_EQ(Scene(), scenes::kSplashScene) << c.what;
      // ClickButton returns an empty string when the press worked.
      EXPECT_EQ(UI::ClickButton("Splash/SplashCanvas/popupNetwork/btnStartGame", true), "") << c.what;
      engine->Advance(0.1f, 1.f / 60);
    }
    EXPECT_EQ(Scene(), scenes::kMenuScene) << c.what;
    // Exactly once: no two ways to the menu may both load it.
    EXPECT_EQ(log.Count("scene loaded: Menu"), 1) << c.what;
    EXPECT_TRUE(log.Contains(c.logLine)) << c.what;
    const auto& shown = PublisherSdk::Of(*engine)->shown();
    EXPECT_EQ(shown.size(), c.adShown ? 1u : 0u) << c.what;
    // The capture is dropped while the engine it listens to still runs.
    capture.reset();
    engine->Quit();
  }
}

// A headless run reaches out to no host of its own accord: it has no
// more-apps list (whose icons live on the publisher's host) unless its
// settings file names one.
TEST_F(StartupRunTest, AHeadlessRunListsNoMoreAppsUnlessItsSettingsNameSome) {
  for (bool named : {false, true}) {
    fs::remove_all(base_ / "data");
    // Without this the second round could pass on a value left by the first.
    ConstantSdk::listMoreApp.reset();
    // The text "[]" is an empty list, yet the setting counts as named: the check below asks
    // whether there is a list, not whether it has entries.
    auto engine = Start(Headless(named ? R"({"publisher_sdk":{"more_apps":{"text":"[]"}}})" : ""));
    engine->Advance(4, 1.f / 60);
    ASSERT_EQ(Scene(), scenes::kMenuScene) << named;
    EXPECT_EQ(ConstantSdk::listMoreApp.has_value(), named);
    engine->Quit();
  }
}

TEST_F(StartupRunTest, TwoStartsTenMinutesApartLeaveNinePendingThatTheListingPrintsInDueOrder) {
  Options o = Headless();
  // The second start, ten minutes after the first. Its notifications replace the earlier ones, so
  // 9 are pending instead of 18.
  const long long second = 1767225600 + 600;
  for (long long clock : {1767225600LL, second}) {
    o.clock = clock;
    auto engine = Start(o);
    engine->Advance(1, 1.f / 60);
    engine->Quit();
  }
  std::ostringstream out, err;
  // Both engines have quit, so the listing can only come from what they left in the data folder.
  EXPECT_EQ(ListNotifications(o, out, err), 0) << err.str();
  std::vector<nlohmann::json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 9u);
  // In order of due time, not of name: sorted as text, day10 would come before day2.
  const char* tags[] = {"day1", "day2", "day3", "day4", "day5", "day6", "day7", "day10", "day15"};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(lines[i]["tag"], tags[i]);
    EXPECT_EQ(lines[i]["title"], "Vantorra");
    EXPECT_EQ(lines[i]["special"], true);
  }
  // Texts are compared to the last character: the one for day3 ends in a space, the one for day10
  // does not.
  EXPECT_EQ(lines[2]["text"], "Hey! It's time for relax. ");
  EXPECT_EQ(lines[7]["text"], "Hey! It's time for relax.");
  EXPECT_EQ(lines[8]["text"], "Thank you for download my game.Do you want to play game now?");
  EXPECT_EQ(lines[8]["due"], second + 1295000);
  // Counted from the second start: 1767225600 + 600 + 86400 = 1767312600. One left over from the
  // first start would be due 600 s earlier.
  EXPECT_EQ(lines[0]["due"], second + 86400);

  // An empty data folder lists nothing.
  Options fresh;
  fresh.dataDir = (base_ / "other").string();
  std::ostringstream none;
  EXPECT_EQ(ListNotifications(fresh, none, err), 0);
  EXPECT_EQ(none.str(), "");
}

TEST_F(StartupRunTest, AWonLevelOfTheAchievementTableIsListedOnTheAchievementsPageAfterARestart) {
  // Both launches use these options and so the same data folder; that is what makes the second a
  // restart.
  Options o = Headless();
  {
    auto engine = Start(o);
    engine->Advance(2, 1.f / 60);
    ASSERT_EQ(Scene(), scenes::kMenuScene);
    // The main menu reports when it starts: the sign-in check.
    AdManager::instance->RunActions(AdManager::PageType::Menu, LevelSelectionPage::CurrentLevel, 0);
    engine->Advance(1, 1.f / 60);
    // The player has to be signed in before the win below is reported.
    ASSERT_TRUE(LocalGameServices::Of(*engine)->authenticated());
    LevelSelectionPage::CurrentLevel = 3;
    SceneManager::LoadScene(scenes::kRaceScene);
    // LoadScene takes effect in a later step, so the race scene's page exists only after this.
    engine->Advance(0.1f, 1.f / 60);
    ASSERT_NE(LevelCompletePage::Obj.get(), nullptr);
    LevelCompletePage::Obj->Open();  // the page a won race opens
    engine->Quit();
  }
  // The first engine is gone with its block, so the unlocked row can only come from saved data.
  auto engine = Start(o);
  engine->Advance(2, 1.f / 60);
  AdManager::instance->ShowAchievements();
  engine->Advance(0.1f, 1.f / 60);
  GameServicesPage* page = LocalGameServices::Of(*engine)->page();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->rows().size(), 3u);
  // Rows are in level order from index 0: level 1 was not won and stays locked, level 3 is row 2.
  EXPECT_EQ(page->rows()[0], "Level 1 cleared - Locked");
  // rfind from position 0 tests the start of the text only; what follows "Unlocked " is left open.
  EXPECT_EQ(page->rows()[2].rfind("Level 3 cleared - Unlocked ", 0), 0u) << page->rows()[2];
  engine->Quit();
}

TEST_F(StartupRunTest, ABadStandInsFileIsAnErrorAndTheNotificationTagReachesTheGame) {
  Options bad = Headless(R"({"publisher_sdk":{"start":"sometimes"}})");
  std::string error;
  // An engine is returned even when the settings are refused, with the reason in error, so it
  // still has to be quit.
  auto engine = CreateEngine(bad, RunMode::Headless, &error);
  engine->log().SetStderr(false);
  EXPECT_NE(error.find("\"start\" needs answer, silent or throw"), std::string::npos) << error;
  engine->Quit();

  Options o = Headless();
  o.notificationTag = "day3";
  std::unique_ptr<LogCapture> log;
  // Replaces the engine above, which has already quit. The tag is read during the splash, hence
  // the capture from the start.
  engine = Start(o, &log);
  engine->Advance(0.1f, 1.f / 60);
  EXPECT_TRUE(log->Contains("Started from the notification \"day3\""));
  EXPECT_EQ(MyNotification::GetNotificationCallback(), "");  // the splash read and removed it
  log.reset();
  engine->Quit();

  ParseResult p = ParseCommandLine(
      {"--notifications", "--clock", "1767225600", "--notification-tag", "day1", "--stand-ins", "s.json"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.listNotifications);
  EXPECT_EQ(p.options.clock, 1767225600);
  EXPECT_EQ(ParseCommandLine({"--clock", "soon"}).error, "--clock needs seconds since 1970, got 'soon'");
}

}  // namespace
}  // namespace vt::app
