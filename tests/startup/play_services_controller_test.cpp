/*
 * Exercises sign-in, achievements and leaderboard scores of a controller component against a local
 * provider whose record lives in a folder made for one test. A call on the controller reaches the
 * provider, engine time is advanced until the sign-in answer is due, and the outcome is read from
 * the provider, the captured log or PlayerPrefs. Boot sets gs_ and ps_, so a test that replaces
 * engine_ has to call it again before using either pointer. Achievement ids are filled in the
 * first frame, so tests that unlock by level run one first.
 */
#include "startup/play_services_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/gameservices/game_services_page.h"
#include "platform/gameservices/local_game_services.h"
#include "platform/input/input_system.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PlayServicesTest : public test::EngineFixture {
 protected:
  PlayServicesTest() {
    // Process id plus test name keeps parallel runs and other tests from sharing preferences or a
    // game services record.
    dir_ = fs::temp_directory_path() / ("vt_games_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    Boot(engine());
  }
  ~PlayServicesTest() override { fs::remove_all(dir_); }

  // An engine on the test's data folder with the provider and a controller
  // whose levels 3 and 7 unlock the first two achievements.
  PlayServicesController* Boot(Engine& e) {
    // Backed by a file, so that a second Boot on the same dir_ finds the preferences stored by the
    // engine before it.
    e.AddSubsystem<PrefStore>(dir_ / "prefs.sqlite");
    InputSystem::Install(e);
    UISystem::Install(e);
    GameServicesSettings s;
    s.file = dir_ / LocalGameServices::kFileName;
    // Half a second leaves the answer pending right after CheckAutoSignIn and lets it arrive
    // within Seconds(1).
    s.signInDelay = 0.5f;
    gs_ = &LocalGameServices::Install(e, s);
    ps_ = GameObject::Create("AdManager")->AddComponent<PlayServicesController>();
    // The position in the list is the achievement index: level 3 gives 0 and level 7 gives 1.
    ps_->UnlockAchievementsInLvls = {3, 7};
    return ps_;
  }
  void SignIn() {
    ps_->CheckAutoSignIn();
    Seconds(1);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(gs_->authenticated());
  }

  fs::path dir_;
  // Neither pointer is owned here; both refer to the engine booted last.
  LocalGameServices* gs_ = nullptr;
  PlayServicesController* ps_ = nullptr;
};

TEST_F(PlayServicesTest, TheAchievementTableHasTenIdentifiersOfEighteenCharactersFilledBeforeTheFirstFrame) {
  EXPECT_EQ(ps_->AchievementIds[0], "");
  Frames(1);
  std::set<std::string> distinct;
  for (const std::string& id : ps_->AchievementIds) {
    EXPECT_EQ(id.size(), 18u) << id;
    distinct.insert(id);
  }
  // The set drops repeats, so ten entries mean that no identifier is used twice.
  EXPECT_EQ(distinct.size(), 10u);
  EXPECT_EQ(gs_->achievements().size(), 10u);
  EXPECT_EQ(gs_->achievements()[1].title, "Level 7 cleared");
}

TEST_F(PlayServicesTest, TheSignInCheckRunsOncePerControllerAndASuccessIsStored) {
  Frames(1);
  LogCapture log;
  PlayerPrefs::SetString("PlayerName", "ANNA");
  ps_->CheckAutoSignIn();
  ps_->CheckAutoSignIn();  // a second menu visit with the same controller
  EXPECT_TRUE(ps_->IsCheckedSignIn);
  EXPECT_EQ(log.Count("SignIn called"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("IsGoogleAuthenticate", "false"), "false");  // not answered yet
  Seconds(1);
  EXPECT_TRUE(log.Contains(" Signed in!"));
  EXPECT_EQ(PlayerPrefs::GetString("IsGoogleAuthenticate"), "true");
  EXPECT_EQ(gs_->userName(), "ANNA");

  // A new controller (its scene loaded again) checks again; signed in before, it only logs.
  GameObject::Destroy(ps_->gameObject());
  Frames(1);
  auto* again = GameObject::Create("AdManager")->AddComponent<PlayServicesController>();
  again->CheckAutoSignIn();
  // Still one: the same capture covers both controllers, and the second finds the provider signed
  // in already.
  EXPECT_EQ(log.Count("SignIn called"), 1);
  EXPECT_TRUE(again->IsCheckedSignIn);
}

TEST_F(PlayServicesTest, AFailedSignInOnlyLogsAndTheFlagStaysFalse) {
  // Changed after Boot and still in effect, since the provider looks at this setting when the
  // sign-in is made.
  gs_->settings().signInSucceeds = false;
  LogCapture log;
  ps_->CheckAutoSignIn();
  Seconds(1);
  EXPECT_TRUE(log.Contains(" Sign in failed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("IsGoogleAuthenticate"));
  EXPECT_FALSE(gs_->authenticated());
}

TEST_F(PlayServicesTest, ALevelInTheTableUnlocksItsAchievementOnceWithItsDateAndOthersOnlyLog) {
  Frames(1);
  {
    LogCapture log;
    ps_->Check_UnlockAchievement(7);  // not signed in yet: nothing recorded
    EXPECT_TRUE(log.Contains("Achievement index 1"));
    EXPECT_TRUE(log.Contains("not signed in"));
  }
  SignIn();
  // A new capture, because the exact match below would also see the lines of the signed-out
  // attempt and of the sign-in.
  LogCapture log;
  ps_->Check_UnlockAchievement(5);
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Check_UnlockAchievement 5")));
  ps_->Check_UnlockAchievement(7);
  ps_->Check_UnlockAchievement(7);
  // The second call for level 7 finds the achievement unlocked and adds no further unlock line.
  EXPECT_EQ(log.Count("achievement " + ps_->AchievementIds[1] + " unlocked"), 1);
  const auto list = gs_->achievements();
  EXPECT_EQ(list[0].unlocked, "");
  EXPECT_THAT(list[1].unlocked, ::testing::MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2})"));
}

TEST_F(PlayServicesTest, TheLeaderboardKeepsTheTenBestScores) {
  Frames(1);
  ps_->SubmitScoreToLB(100);  // not signed in: no score
  SignIn();
  // Twelve scores compete for ten places: 50 and 200 drop out, and the rest come back highest
  // first whatever the order they were sent in.
  for (int s : {500, 1200, 300, 900, 50, 2000, 700, 800, 600, 400, 1000, 200}) ps_->SubmitScoreToLB(s);
  std::vector<std::int64_t> kept;
  for (const auto& s : gs_->scores(ps_->LeaderboardId)) kept.push_back(s.score);
  EXPECT_THAT(kept, ElementsAre(2000, 1200, 1000, 900, 800, 700, 600, 500, 400, 300));
}

TEST_F(PlayServicesTest, TheAchievementsPageListsAnUnlockedOneAcrossRestartsAndTheBackKeyClosesIt) {
  Frames(1);
  SignIn();
  ps_->Check_UnlockAchievement(3);
  ps_->SubmitScoreToLB(4321);
  // Acts out a restart: the first engine quits, a new one takes its place and Boot reads the same
  // folder again.
  engine_->Quit();
  engine_ = std::make_unique<Engine>();
  engine_->log().SetStderr(false);
  Boot(engine());
  Frames(1);
  EXPECT_TRUE(gs_->authenticated());  // silently, as signed in before

  ps_->ShowAchievements();
  Frames(1);
  GameServicesPage* page = gs_->page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title(), "ACHIEVEMENTS");
  ASSERT_EQ(page->rows().size(), 10u);
  // Only the start is compared, as the unlock date that follows differs from run to run.
  EXPECT_THAT(page->rows()[0], HasSubstr("Level 3 cleared - Unlocked "));
  EXPECT_EQ(page->rows()[1], "Level 7 cleared - Locked");
  // The page's backdrop takes presses meant for the game behind it.
  EXPECT_EQ(UI::FindSelectableAt({100, 100}), nullptr);

  // The back key closes it, and the game under it does not see the key.
  InputSystem* in = engine().Get<InputSystem>();
  in->KeyDown(KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(gs_->showing(), LocalGameServices::Screen::None);
  EXPECT_FALSE(in->GetKeyDown(KeyCode::Escape));
  // showing() reads None in the frame of the key press; the page object is looked up one frame
  // later.
  Frames(1);
  EXPECT_EQ(GameObject::Find("GameServicesPage"), nullptr);

  LogCapture log;
  ps_->ShowLeaderBoards();
  EXPECT_TRUE(log.Contains("ShowLeaderBoards called"));
  Frames(1);
  ASSERT_NE(gs_->page(), nullptr);
  EXPECT_THAT(gs_->page()->rows(), ElementsAre(HasSubstr("4321")));
  EXPECT_EQ(UI::ClickButton("GameServicesPage/Page/Close", true), "");
  Frames(1);
  EXPECT_EQ(gs_->showing(), LocalGameServices::Screen::None);
}

TEST_F(PlayServicesTest, AGameServicesRecordThatIsNotOursStartsEmpty) {
  engine_->Quit();
  fs::create_directories(dir_);
  // Three ways to be unreadable: JSON cut short, valid JSON that is an array, and an object whose
  // members have the wrong types.
  for (const std::string& bad :
       {std::string("{\"user\":"), std::string("[1,2]"),
        std::string(R"({"user":5,"achievements":[1],"leaderboards":{"b":[{"score":"x"}]}})")}) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Boot reads it.
    std::ofstream(dir_ / LocalGameServices::kFileName) << bad;
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    Boot(engine());
    EXPECT_FALSE(gs_->authenticated()) << bad;
    // Dropping the board and keeping it without its bad score both count as empty.
    EXPECT_TRUE(gs_->boards().empty() || gs_->scores("b").empty()) << bad;
    engine_->Quit();
  }
  // The loop ends with an engine that has quit, so the fixture gets a fresh one for its teardown.
  engine_ = std::make_unique<Engine>();
}

}  // namespace
}  // namespace vt
