/*
 * Runs whole races headless, from saved preferences to the JSON summary, and checks what each race
 * paid, unlocked, opened and played. A fixture first writes preferences through a short-lived
 * engine, then a race opens the same data folder and is advanced frame by frame, either until a
 * condition holds or by a script of commands. Checks read static game objects such as
 * UIManager::Obj while the race lives, and the summary or printed lines afterwards. Because that
 * state is shared across the process, it has to be reset before another race is set up. The last
 * test covers command line parsing and needs no engine.
 */
#include "app/race_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/command_line.h"
#include "app/engine_setup.h"
#include "menu/level_selection_page.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/page_log.h"
#include "race_pages/resume_page.h"
#include "support/shared_state.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Owns the temporary folder, the output streams and, for scripted tests, the race itself. A test
// calls RaceOptions first, adjusts the returned options, and only then starts the race.
class RaceRunTest : public ::testing::Test {
 protected:
  // Clears static state that an earlier test in the same process may have left. The process id and
  // test name in the folder name keep tests running in parallel from sharing preferences, and the
  // removal drops leftovers of an earlier process that had the same id.
  RaceRunTest() {
    test::ResetSharedState();
    IngameManager::isShieldActivated = false;
    base_ = fs::temp_directory_path() / ("vantorra-race-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
  }
  ~RaceRunTest() override { fs::remove_all(base_); }

  // Race options over a fresh data folder `name`, holding `prefs`.
  Options RaceOptions(int level, const std::string& name, const std::map<std::string, int>& prefs = {}) {
    // Callers set autopilot, stake, video and similar options on the returned copy, so none of
    // them affects the engine used here for writing preferences.
    Options o;
    o.headless = true;
    o.race = true;
    o.level = level;
    o.dataDir = (base_ / name).string();
    // PlayerPrefs is static and needs a running engine, so this one exists just to store the
    // starting values. It quits before returning, so the race is the next to open the folder and
    // finds them there.
    auto engine = CreateEngine(o, RunMode::Headless);
    engine->log().SetStderr(false);
    for (auto& [key, value] : prefs) PlayerPrefs::SetInt(key, value);
    engine->Quit();
    return o;
  }
  std::unique_ptr<RaceRun> Start(const Options& o) {
    auto run = std::make_unique<RaceRun>(o, out_, err_);
    run->engine().log().SetStderr(false);
    return run;
  }
  static const Strings& Pages(RaceRun& run) { return PageLog::Of(run.engine()).opened(); }
  // Runs `script` alongside the race to its end; returns the script's printed lines.
  std::vector<nlohmann::json> RunScripted(Options o, const std::string& script) {
    // The options must come from RaceOptions beforehand, since an ofstream creates no directories
    // and base_ has to exist by now. The temporary stream closes at the end of its statement, so
    // the script is fully on disk before the race reads it.
    fs::path file = base_ / "race.script";
    std::ofstream(file) << script;
    o.script = file.string();
    // Drops output of an earlier run, so the lines parsed below belong to this script alone.
    out_.str("");
    run_ = Start(o);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void. The script may finish long before the race does, so the loop below steps on
    // to the end.
    EXPECT_EQ(run_->RunScript(), 0) << err_.str();
    while (run_->Step()) {
    }
    std::vector<nlohmann::json> lines;
    // Every printed line has to be a complete JSON document; anything else makes parse throw and
    // fails the test.
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
  }
  // Steps until `done` holds or the run ends; false when the run ended first.
  template <class F>
  static bool StepUntil(RaceRun& run, F done) {
    // The condition is tested before stepping, so one that already holds costs no frame. It is
    // tested again after the last step, because the frame that ends the run may also be the one
    // that fulfils it.
    while (!done())
      if (!run.Step()) return done();
    return true;
  }
  static std::string Click(const std::string& path) { return UI::ClickButton(path, true); }

  // The streams are declared before run_ and so are destroyed after it, which keeps them valid for
  // as long as the race can write to them.
  fs::path base_;
  std::ostringstream out_, err_;
  std::unique_ptr<RaceRun> run_;
};

TEST_F(RaceRunTest, AutopilotWinsEveryLevelPaysAndUnlocksTheNextWhenItWasTheHighestOpen) {
  for (int level = 1; level <= 15; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The fixture's constructor runs once per test, not once per level, so each race after the
    // first needs its own reset.
    test::ResetSharedState();
    // Odd levels are the highest open one; even levels are old ones.
    int unlocked = level % 2 ? level : std::min(level + 3, 15);
    // Level 7 starts with 7 unlocked, level 2 with 5, and level 14 with 15, because the sum of 17
    // is capped.
    Options o = RaceOptions(level, "level" + std::to_string(level), {{"money", 1000}, {"LEVELSUNLOCK", unlocked}});
    o.autopilot = true;
    auto run = Start(o);
    // UIManager::Obj is tested for null first, since the condition is evaluated before the first
    // step.
    ASSERT_TRUE(StepUntil(*run, [] { return UIManager::Obj && UIManager::Obj->IsLevelComplete; }))
        << run->Summary().dump();
    long long wonAt = run->engine().time().frameCount;
    while (run->Step()) {
    }
    auto j = run->Summary();
    EXPECT_EQ(j["outcome"], "complete");
    EXPECT_EQ(j["pages"], Strings{"LevelCompletePage"});
    EXPECT_EQ(j["interstitials"], Strings{"win_game"});
    EXPECT_GT(j["clock"].get<float>(), 0);
    int paid = j["money_after"].get<int>() - j["money_before"].get<int>();
    // The reward varies from race to race, so only its inclusive range of 500 to 999 is checked.
    EXPECT_GE(paid, 500);
    EXPECT_LE(paid, 999);
    EXPECT_EQ(j["levels_unlock_before"], unlocked);
    // Winning level 7 with 7 unlocked gives 8, while winning level 2 with 5 unlocked leaves 5.
    // Level 15 counts as the highest open one too and stores 16.
    EXPECT_EQ(j["levels_unlock_after"], level % 2 ? level + 1 : unlocked);
    // The run ends 10 s of game time after the win.
    EXPECT_NEAR(j["frames"].get<long long>() - wonAt, 600, 1);
  }
}

TEST_F(RaceRunTest, ARaceLeftAloneTimesOutAndFailsWhenNoVideoIsReady) {
  Options o = RaceOptions(2, "alone");
  o.video = "none";
  auto run = Start(o);
  ASSERT_TRUE(StepUntil(*run, [] { return LevelFailPage::isTimeUP; }));
  EXPECT_NEAR(run->engine().time().time, 104, 0.1);  // 4 s of shield offer, then the level's 100 s
  // Remembered so that the length of the offer can be measured in frames once the fail page opens.
  long long timeUpAt = run->engine().time().frameCount;
  EXPECT_EQ(UIManager::Obj->GameplayTimer->text, "00:00");
  EXPECT_EQ(ResumePage::Obj->Tittle->text, "TIME UP !");
  ASSERT_EQ(Click("RacePages/ResumePage/WatchVideo"), "");  // nothing to show: the gauge drains on
  ASSERT_TRUE(StepUntil(*run, [&] { return Pages(*run).size() == 2; }));
  // 8.34 s is 500.4 frames at 60 per second, so with one frame of tolerance 500 or 501 frames
  // pass. The click on the video button must neither restart nor stop the gauge.
  EXPECT_NEAR(static_cast<double>(run->engine().time().frameCount - timeUpAt) / 60, 8.34, 1.0 / 60);
  while (run->Step()) {
  }
  auto j = run->Summary();
  EXPECT_EQ(j["outcome"], "fail");
  // The extra parentheses stop the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(j["pages"], (Strings{"ResumePage", "LevelFailPage"}));
  EXPECT_EQ(j["videos"], Strings{});
  // The last frame can carry the clock slightly below zero, while the text on screen stays at
  // 00:00.
  EXPECT_LE(j["clock"].get<float>(), 0);
  EXPECT_EQ(j["money_after"], 0);
}

TEST_F(RaceRunTest, AScriptedFinishedVideoRestartsTheClockAtSixtySeconds) {
  Options o = RaceOptions(2, "revive");
  o.video = "finished";
  fs::path script = base_ / "revive.script";
  // Time runs out at about 104 s, 4 s of shield offer plus 100 s of race, and the offer lasts 8.34
  // s. A click at 105 s therefore lands while the page is still open.
  std::ofstream(script) << "seconds 105\n"
                           "state RacePages/ResumePage/Tittle\n"
                           "click RacePages/ResumePage/WatchVideo\n"
                           "seconds 5.5\n"
                           "state RaceCanvas/TimerPanel/GameplayTimer\n"
                           "state RacePages/ResumePage\n";
  o.script = script.string();
  // The revived clock would last until after 165 s, so the limit of 120 s ends the run first and
  // the outcome stays "none".
  o.maxSeconds = 120;
  auto run = Start(o);
  // RunScript returns while the race is still alive, which lets the test read the live clock
  // before stepping on. RunScripted would have run the race to its end.
  ASSERT_EQ(run->RunScript(), 0) << err_.str();
  std::istringstream lines(out_.str());
  std::vector<nlohmann::json> states;
  for (std::string l; std::getline(lines, l);) states.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0]["text"], "TIME UP !");
  EXPECT_EQ(states[1]["text"], "01:00");
  EXPECT_EQ(states[2]["active"], false);
  EXPECT_GT(UIManager::GameTimer, 59);
  EXPECT_LE(UIManager::GameTimer, 60);
  EXPECT_FALSE(LevelFailPage::isTimeUP);
  while (run->Step()) {
  }
  auto j = run->Summary();
  EXPECT_EQ(j["outcome"], "none");  // ended by --max-seconds, racing on
  EXPECT_EQ(j["videos"], Strings{"rewardedVideo"});
  EXPECT_EQ(j["pages"], Strings{"ResumePage"});
  EXPECT_EQ(j["frames"], 120 * 60);
}

TEST_F(RaceRunTest, ABusWreckedByCollisionsIsRepairedByAFinishedVideo) {
  Options o = RaceOptions(3, "wreck");
  o.video = "finished";
  auto run = Start(o);
  ASSERT_TRUE(StepUntil(*run, [&] { return run->engine().time().time > 4.1; }));  // the shield offer is over
  ASSERT_FALSE(UIManager::Obj->isGamePaused);
  // Kept as a Ref and tested before use, since the crates below are placed relative to this bus.
  Ref<GameObject> bus = IngameManager::Obj->_player;
  ASSERT_TRUE(bus);
  // Crates dropped on the roof, one at a time: every landing is a collision.
  for (int drop = 0; drop < 5; ++drop) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().setPosition(bus->transform().position() + Vec3(0, 7, 0));
    crate->AddComponent<BoxCollider>()->setSize({1.5f, 1.5f, 1.5f});
    crate->AddComponent<Rigidbody>()->setMass(400);
    // Read before the crate falls, so each hit is measured against its own start: 100, 80, 60, 40,
    // then 20.
    float before = IngameManager::Obj->DamageAmount;
    ASSERT_TRUE(StepUntil(*run, [&] { return IngameManager::Obj->DamageAmount < before; })) << drop;
    EXPECT_EQ(IngameManager::Obj->DamageAmount, before - 20);
    // The crate goes as soon as the damage registers, and one frame passes before the next drop,
    // so a bounce cannot take another 20 from the bar.
    GameObject::Destroy(crate);
    run->Step();
  }
  EXPECT_EQ(IngameManager::Obj->DamageAmount, 0);
  ASSERT_EQ(Pages(*run), Strings{"ResumePage"});
  EXPECT_EQ(ResumePage::Obj->Tittle->text, "REPAIR VEHICLE NOW !");
  // Taken while the repair offer is open, to show later that the clock did not move. The tolerance
  // of 0.02 s used for that is just over one frame of 1/60 s.
  float clock = UIManager::GameTimer;
  ASSERT_EQ(Click("RacePages/ResumePage/WatchVideo"), "");
  ASSERT_TRUE(StepUntil(*run, [] { return !ResumePage::Obj->gameObject()->activeSelf(); }));
  EXPECT_EQ(IngameManager::Obj->DamageAmount, 100);
  EXPECT_EQ(IngameManager::Obj->DamageBar->fillAmount(), 1);
  EXPECT_NEAR(UIManager::GameTimer, clock, 0.02f);  // held through the offer, and not set to 60
  EXPECT_FALSE(UIManager::Obj->isGamePaused);
  EXPECT_EQ(run->Summary()["videos"], Strings{"rewardedVideo"});
}

TEST_F(RaceRunTest, MultiplayerAutopilotRacePaysTwiceTheStakeExactlyWhenThePlayerArrivesFirst) {
  // kFree leaves the winner open, while the other two make the opponent win. kInItsLane also makes
  // the opponent get around a standing bus.
  enum Way { kFree, kHeldBack, kInItsLane };
  for (Way how : {kFree, kHeldBack, kInItsLane}) {
    const bool playerHeldBack = how != kFree;
    SCOPED_TRACE(how == kFree ? "free race" : how == kHeldBack ? "player held back" : "player standing in its lane");
    test::ResetSharedState();
    // Level 12 is requested, but a multiplayer race picks its own level from 1 to 5, so the test
    // reads the actual one from LevelSelectionPage::CurrentLevel.
    Options o = RaceOptions(12, "race" + std::to_string(how), {{"money", 3000}, {"LEVELSUNLOCK", 3}});
    o.multiplayer = true;
    o.stake = 1000;
    o.autopilot = true;
    auto run = Start(o);
    ASSERT_TRUE(StepUntil(*run, [] { return IngameManager::Obj && IngameManager::Obj->_ai[0]; }));
    int level = LevelSelectionPage::CurrentLevel;
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 5);
    // The opponent stands through the 5 s countdown, then drives.
    Ref<GameObject> rival = IngameManager::Obj->_ai[0];
    Vec3 start = rival->transform().position();
    // 4.9 s is just before the countdown ends, and 8 s leaves the opponent about three seconds of
    // driving to cover more than 3 units.
    ASSERT_TRUE(StepUntil(*run, [&] { return run->engine().time().time >= 4.9; }));
    EXPECT_LT(glm::distance(rival->transform().position(), start), 0.2f);
    EXPECT_FALSE(rival->GetComponent<AIDriver>()->enabled());
    ASSERT_TRUE(StepUntil(*run, [&] { return run->engine().time().time >= 8; }));
    EXPECT_GT(glm::distance(rival->transform().position(), start), 3);

    if (playerHeldBack) {
      // The player's bus waits (at the start, or in the opponent's lane on the
      // straight ahead of it) until the opponent has finished; the opponent
      // passes it with a gap.
      Ref<GameObject> bus = IngameManager::Obj->_player;
      ASSERT_TRUE(bus->GetComponent<AIDriver>());
      // The autopilot drives the player's bus through an AIDriver component, so disabling it makes
      // the bus wait. It has to be enabled again below, or the player would not arrive and the
      // level would not complete.
      bus->GetComponent<AIDriver>()->setEnabled(false);
      if (how == kInItsLane) {
        bus->transform().setPosition(rival->transform().position() + rival->transform().forward() * 30.f);
        // Moving the transform leaves the rigidbody's speed as it was, so without this the bus
        // would coast on from its new place.
        bus->GetComponent<Rigidbody>()->setVelocity(Vec3(0));
      }
      ASSERT_TRUE(StepUntil(*run, [] { return UIManager::Obj->isAiReached; }));
      bus->GetComponent<AIDriver>()->setEnabled(true);
    }
    ASSERT_TRUE(StepUntil(*run, [] { return UIManager::Obj->IsLevelComplete; }));
    while (run->Step()) {
    }
    auto j = run->Summary();
    EXPECT_EQ(j["outcome"], "complete");
    EXPECT_EQ(j["single_player"], false);
    EXPECT_EQ(j["level"], level);
    EXPECT_NE(j["is_player_first"], j["is_ai_first"]);
    if (playerHeldBack) {
      EXPECT_EQ(j["is_ai_first"], true);
    }
    int paid = j["money_after"].get<int>() - j["money_before"].get<int>();
    // With a stake of 1000 the winner gets 2000. A loss leaves the balance equal to money_before,
    // so the stake itself does not show up in this difference.
    EXPECT_EQ(paid, j["is_player_first"] == true ? 2000 : 0);
    EXPECT_EQ(j["levels_unlock_after"], j["levels_unlock_before"]);
    EXPECT_EQ(j["pages"], Strings{"LevelCompletePage"});
    EXPECT_EQ(j["collisions"], 0) << "the buses touched";
  }
}

TEST_F(RaceRunTest, ScriptedPauseContinueRetryAndHome) {
  Options o = RaceOptions(3, "pause", {{"money", 300}});
  o.maxSeconds = 30;
  auto lines = RunScripted(o,
                           "seconds 0.5\n"
                           "click RaceCanvas/ShieldPopup/Close\n"
                           "seconds 2\n"
                           "click RaceCanvas/PauseBtn\n"
                           "seconds 5\n"
                           "state RaceCanvas/TimerPanel/GameplayTimer\n"
                           "click RacePages/PausePage/ContinueGame\n"
                           "seconds 1.2\n"
                           "state RaceCanvas/TimerPanel/GameplayTimer\n"
                           "click RaceCanvas/PauseBtn\n"
                           "click RacePages/PausePage/Retry\n"
                           "frames 2\n"
                           "state RaceCanvas/ShieldPopup\n"
                           "state RaceCanvas/TimerPanel/GameplayTimer\n"
                           "click RaceCanvas/ShieldPopup/Close\n"
                           "click RaceCanvas/PauseBtn\n"
                           "click RacePages/PausePage/Home\n"
                           "frames 2\n"
                           "pref money\n");
  // Only the state and pref commands print a line, clicks and waits do not, so the five entries
  // follow the order of those commands in the script.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["text"], "01:38");  // held while the pause page is open
  // The clock starts at 100 when the shield offer closes, and two seconds later 98 are left. After
  // the pause at most 1.2 s more run off, and the roughly 96.8 s remaining show as 01:37.
  EXPECT_EQ(lines[1]["text"], "01:37");
  EXPECT_EQ(lines[2]["active"], true);  // a new race, with its shield offer
  EXPECT_EQ(lines[3]["text"], "01:40");
  EXPECT_EQ(lines[4]["int"], 300);  // retrying from the pause page is free
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  auto j = run_->Summary();
  // The log spans the whole run across scene loads. Retry and Home each add a LoadingPage, while
  // ContinueGame adds nothing.
  EXPECT_EQ(j["pages"], (Strings{"PausePage", "PausePage", "LoadingPage", "PausePage", "LoadingPage"}));
  // Each pause shows "win_game" when one is loaded: the first; then none has loaded again yet.
  EXPECT_EQ(j["interstitials"], Strings{"win_game"});
  EXPECT_EQ(j["outcome"], "none");
}

TEST_F(RaceRunTest, ScriptedQuitPageAndMultiplayerRetriesWithAndWithoutTheStake) {
  Options o = RaceOptions(1, "quit", {{"money", 700}});
  // The video result is left unset here, and the video started from the panel still finishes and
  // pays.
  o.multiplayer = true;
  o.stake = 500;
  o.maxSeconds = 60;
  auto lines = RunScripted(o,
                           "seconds 6\n"
                           "click RaceCanvas/BackBtn\n"
                           "click RacePages/IngamQuitPage/NoClick\n"
                           "seconds 1\n"
                           "click RaceCanvas/BackBtn\n"
                           "click RacePages/IngamQuitPage/YesClick\n"
                           "state RacePages/LevelFailPage\n"
                           "click RacePages/LevelFailPage/Next\n"
                           "frames 2\n"
                           "pref money\n"
                           "seconds 6\n"
                           "click RaceCanvas/BackBtn\n"
                           "click RacePages/IngamQuitPage/YesClick\n"
                           "click RacePages/LevelFailPage/Next\n"
                           "state RacePages/pn_viewads\n"
                           "state RacePages/LevelFailPage\n"
                           "click RacePages/pn_viewads/View_ads\n"
                           "seconds 6\n"
                           "pref money\n"
                           "click RacePages/pn_viewads/back_viewads\n"
                           "click RacePages/LevelFailPage/Next\n"
                           "frames 2\n"
                           "pref money\n");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["active"], true);
  // The balance goes from 700 to 200 on the first retry, to 1200 with the 1000 coins for the
  // video, and back to 700 when the second retry takes its 500.
  EXPECT_EQ(lines[1]["int"], 200);      // the retry took the stake
  EXPECT_EQ(lines[2]["active"], true);  // 200 is short of 500: the coins-for-video panel
  EXPECT_EQ(lines[3]["active"], true);  // over the fail page, which stays
  EXPECT_EQ(lines[4]["int"], 1200);     // a finished video on the panel
  EXPECT_EQ(lines[5]["int"], 700);
  auto j = run_->Summary();
  // The coins-for-video panel is not recorded as a page, so it is checked through the state
  // command instead.
  EXPECT_EQ(j["pages"], (Strings{"IngamQuitPage", "IngamQuitPage", "LevelFailPage", "LoadingPage", "IngamQuitPage",
                                 "LevelFailPage", "LoadingPage"}));
  EXPECT_EQ(j["videos"], Strings{"rewardedVideo"});
  EXPECT_EQ(j["outcome"], "none") << j.dump();  // the third race runs on to --max-seconds
}

TEST_F(RaceRunTest, TheRaceResultDoesNotDependOnTheCameraView) {
  // The same autopilot race from the chase view, and from the cab view with
  // the view switched back and forth on the way.
  nlohmann::json results[2];
  // The flag doubles as the index into results: 0 holds the chase race, 1 the cab race.
  for (bool cab : {false, true}) {
    SCOPED_TRACE(cab ? "cab" : "chase");
    test::ResetSharedState();
    IngameManager::isShieldActivated = false;
    Options o = RaceOptions(3, cab ? "cab" : "chase");
    o.autopilot = true;
    // Both races need the same seed, or random differences between them would hide whether the
    // view has an influence.
    o.seed = 11;
    o.maxSeconds = 40;
    o.cabView = cab;
    auto run = Start(o);
    EXPECT_EQ(VehicleSystem::Of(run->engine()).followView, cab ? FollowView::Cab : FollowView::Chase);
    // The view flips after frames 149, 299 and so on, every 2.5 s of game time.
    for (int frame = 0; run->Step(); ++frame)
      if (cab && frame % 150 == 149) FollowCamera::ToggleView(run->engine());
    results[cab] = run->Summary();
  }
  // Comparing the dumped text demands exact equality, down to the last digit of distance and top
  // speed.
  EXPECT_EQ(results[0].dump(), results[1].dump());
  // Two buses that never moved would also give equal results, so this makes sure the comparison
  // means something.
  EXPECT_GT(results[0]["distance"].get<double>(), 100) << "the bus drove";
}

TEST_F(RaceRunTest, TheResultIsTheLastLineOnStandardOutput) {
  Options o = RaceOptions(4, "line");
  o.maxSeconds = 2;
  std::ostringstream captured;
  auto* old = std::cout.rdbuf(captured.rdbuf());
  int code = RunRace(o);
  // Put back before any assertion, so that failure messages reach the real output and std::cout
  // does not keep pointing at a local buffer.
  std::cout.rdbuf(old);
  EXPECT_EQ(code, 0);
  std::string text = captured.str();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Searching from size minus 2 skips the final newline. For "a\nb\n" it finds position 1 and
  // parses from 2. With a single line rfind returns npos, and adding 1 wraps to 0, the start of
  // the text. ordered_json keeps the printed key order, where plain json would sort the keys.
  auto j = nlohmann::ordered_json::parse(text.substr(text.rfind('\n', text.size() - 2) + 1));
  Strings keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (Strings{"outcome",
                           "level",
                           "single_player",
                           "clock",
                           "damage",
                           "money_before",
                           "money_after",
                           "levels_unlock_before",
                           "levels_unlock_after",
                           "is_player_first",
                           "is_ai_first",
                           "pages",
                           "interstitials",
                           "videos",
                           "frames",
                           "traffic_spawned",
                           "collisions",
                           "damage_events",
                           "distance",
                           "top_speed"}));
  EXPECT_EQ(j["outcome"], "none");
  // Two seconds at 60 frames each.
  EXPECT_EQ(j["frames"], 120);
  EXPECT_EQ(j["clock"], 150);  // the shield offer still holds the clock
  EXPECT_EQ(j["pages"], Strings{});
}

// A plain TEST, since parsing touches neither the engine nor the data folder.
TEST(RaceCommandLineTest, ParsesTheRaceFlagsAndRejectsBadValues) {
  auto r = ParseCommandLine({"--headless", "--race", "--level", "7", "--multiplayer", "--stake", "2500", "--autopilot",
                             "--video", "skipped", "--max-seconds", "90.5", "--seed", "3", "--camera", "cab"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.cabView);
  // Values are accepted after an equals sign as well as in the next argument.
  EXPECT_FALSE(ParseCommandLine({"--camera=chase"}).options.cabView);
  EXPECT_TRUE(r.options.race && r.options.multiplayer && r.options.autopilot);
  EXPECT_EQ(r.options.level, 7);
  EXPECT_EQ(r.options.stake, 2500);
  EXPECT_EQ(*r.options.video, "skipped");
  EXPECT_EQ(r.options.maxSeconds, 90.5);
  auto defaults = ParseCommandLine({"--race"}).options;
  EXPECT_EQ(defaults.level, 1);
  EXPECT_EQ(defaults.stake, 500);
  EXPECT_EQ(defaults.maxSeconds, 600);
  // The option stays empty when the flag is absent, so an unset video can be told apart from each
  // named result.
  EXPECT_FALSE(defaults.video);
  // 0 and 16 lie just outside the levels 1 to 15, a lone --level lacks its value, and 750 is
  // refused although it lies between the accepted stakes 500 and 2500.
  for (auto bad : std::vector<std::vector<std::string>>{{"--level", "0"},
                                                        {"--level", "16"},
                                                        {"--level"},
                                                        {"--stake", "750"},
                                                        {"--video", "maybe"},
                                                        {"--max-seconds", "0"},
                                                        {"--max-seconds", "x"},
                                                        {"--camera", "roof"}})
    EXPECT_NE(ParseCommandLine(bad).error, "") << bad[0] << (bad.size() > 1 ? " " + bad[1] : "");
  for (auto word :
       {"--race", "--level", "--multiplayer", "--stake", "--autopilot", "--video", "--max-seconds", "--camera"})
    EXPECT_NE(HelpText().find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace vt::app
