/*
 * Runs the race screen's manager inside a race scene and checks its clock, its endings, its
 * pausing and its steering switch. Most tests start a race through the fixture, call the manager
 * or let frames pass, and then read the flags, the pages shown, the log of opened pages and the
 * counted ad calls. The game clock, the time-up flag, the steering index and the single-player
 * switch are static, so they belong to no single manager. StartRace leaves the shield offer open
 * with the clock held, while StartRunningRace gives a race whose clock counts.
 */
#include "race/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/pn_rate_ig.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "race/ingame_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/pause_page.h"
#include "race_pages/resume_page.h"
#include "race_scene_fixture.h"

namespace vt {
namespace {

using test::RaceSceneFixture;

// The seconds are rounded up before they are split, so 59.01 becomes 60 and shows 01:00, and 00:00
// appears no earlier than zero. A value below zero also shows 00:00.
TEST(UIManagerClockText, ShowsMinutesAndSecondsRoundedUp) {
  struct Case {
    float left;
    const char* label;
  } cases[] = {{150, "02:30"}, {100, "01:40"},  {119.99f, "02:00"}, {60, "01:00"},   {59.01f, "01:00"},
               {7, "00:07"},   {0.4f, "00:01"}, {0, "00:00"},       {-0.3f, "00:00"}};
  for (const Case& c : cases) EXPECT_EQ(UIManager::ClockText(c.left), c.label) << c.left;
}

class UIManagerTest : public RaceSceneFixture {};

TEST_F(UIManagerTest, ClockStartsFromTheLevelLimitAndCountsDownOnlyWhileTheRaceRuns) {
  // The limits are 150, 100 and 180 seconds. The table starts at index 0 for level 1, hence level
  // - 1.
  for (auto [level, label] : {std::pair{4, "02:30"}, {2, "01:40"}, {10, "03:00"}}) {
    StartRace(level);  // the shield offer holds the clock
    EXPECT_EQ(ui()->GameplayTimer->text, label) << level;
    EXPECT_EQ(UIManager::GameTimer, UIManager::kLevelTimer[static_cast<size_t>(level - 1)]);
    EXPECT_TRUE(Shown(clockPanel_));
  }
  // Closing the shield offer lets the clock go. 180 - 2.5 leaves 177.5, which rounds up to 178 and
  // shows 02:58.
  race()->HideShiedPoup();
  Seconds(2.5f);
  EXPECT_NEAR(UIManager::GameTimer, 177.5f, 0.05);
  EXPECT_EQ(ui()->GameplayTimer->text, "02:58");
  // The label must be written again even though the second has not changed, so text put there by
  // other code does not stay.
  ui()->GameplayTimer->text = "--:--";  // written over within the same second
  Frames(1);
  EXPECT_EQ(ui()->GameplayTimer->text, "02:58");
  // Just the flag is set, without opening the pause page, so the flag by itself must hold the
  // clock.
  ui()->isGamePaused = true;
  Seconds(3);
  EXPECT_NEAR(UIManager::GameTimer, 177.5f, 0.05);
}

TEST_F(UIManagerTest, TimeUpOpensTheReviveOfferAtTheMomentTheClockReachesZero) {
  StartRunningRace(2);
  // Moves the clock close to its end instead of playing out the level's 100 seconds.
  UIManager::GameTimer = 0.4f;
  Frames(1);
  EXPECT_EQ(ui()->GameplayTimer->text, "00:01");
  EXPECT_FALSE(LevelFailPage::isTimeUP);
  ASSERT_TRUE(FramesUntil([] { return LevelFailPage::isTimeUP; }, 1));
  EXPECT_LE(UIManager::GameTimer, 0);
  // Shows that the offer opens in the first frame at or past zero, as the clock has overrun by
  // less than 0.02 seconds.
  EXPECT_GT(UIManager::GameTimer, -0.02f);
  EXPECT_EQ(ui()->GameplayTimer->text, "00:00");
  EXPECT_TRUE(Shown(pages_.resume));
  EXPECT_EQ(pages_.resume->Tittle->text, "TIME UP !");
  EXPECT_TRUE(ui()->isGamePaused);
  EXPECT_FALSE(DrivingControls::Instance()->touchPanelShown());
  EXPECT_EQ(pagesOpened(), std::vector<std::string>{"ResumePage"});
  // The clock stays at zero: one offer only.
  Frames(30);
  EXPECT_EQ(pagesOpened().size(), 1u);
}

TEST_F(UIManagerTest, MultiplayerHidesTheClockAndNeverRunsIt) {
  Menu::isSinglePlayer = false;
  StartRace(12);
  // The limit is looked up from the level the race has actually taken, which need not be the 12
  // passed in.
  int drawn = LevelSelectionPage::CurrentLevel;
  float limit = UIManager::kLevelTimer[static_cast<size_t>(drawn - 1)];
  EXPECT_EQ(UIManager::GameTimer, limit);
  EXPECT_FALSE(Shown(clockPanel_));
  Seconds(12);
  // An exact comparison: a single tick in the 12 seconds would fail it.
  EXPECT_EQ(UIManager::GameTimer, limit);
  EXPECT_FALSE(LevelFailPage::isTimeUP);
}

// Whichever ending is called first sets its flag and opens its page, and the later call must
// change nothing. Both orders are tried.
TEST_F(UIManagerTest, TheFirstEndingWins) {
  StartRunningRace(3);
  ui()->ShowLevelComplete();
  ui()->ShowLevelFail();
  EXPECT_TRUE(ui()->IsLevelComplete);
  EXPECT_FALSE(ui()->IsLevelFail);
  EXPECT_EQ(pagesOpened(), std::vector<std::string>{"LevelCompletePage"});
  EXPECT_EQ(AdCalls("showAds", "win_game"), 1);

  StartRunningRace(3);
  // The page log is emptied for the second race but the ad calls are not, so the count of 2
  // further down covers both races.
  PageLog::Of(engine()).Clear();
  ui()->ShowLevelFail();
  ui()->ShowLevelComplete();
  EXPECT_TRUE(ui()->IsLevelFail);
  EXPECT_FALSE(ui()->IsLevelComplete);
  EXPECT_EQ(pagesOpened(), std::vector<std::string>{"LevelFailPage"});
  EXPECT_EQ(AdCalls("showAds", "win_game"), 2);
  // Both endings hold the clock.
  float clock = UIManager::GameTimer;
  Seconds(1);
  EXPECT_EQ(UIManager::GameTimer, clock);
}

TEST_F(UIManagerTest, TheThirdWinShowsTheRatePopupFirst) {
  StartRunningRace(1);
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(PlayerPrefs::GetInt("count_level", -1), 0);  // written at the start
  // Two earlier wins are put in place, so the win below brings the count to 3.
  PlayerPrefs::SetInt("count_level", 2);
  ui()->ShowLevelComplete();
  EXPECT_EQ(PlayerPrefs::GetInt("count_level"), 3);
  EXPECT_TRUE(Shown(pages_.pn_rate));
  EXPECT_FALSE(Shown(pages_.levelComplete));
  EXPECT_EQ(AdCalls("showAds", "win_game"), 1);
  // Answering the popup opens the completion page that was held back, and this shows the ad a
  // second time.
  pages_.rate->click_5star();
  EXPECT_TRUE(Shown(pages_.levelComplete));
  EXPECT_EQ(AdCalls("showAds", "win_game"), 2);

  // Any other win opens the page at once.
  StartRunningRace(1);
  ui()->ShowLevelComplete();
  EXPECT_TRUE(Shown(pages_.levelComplete));
  EXPECT_FALSE(Shown(pages_.pn_rate));
}

TEST_F(UIManagerTest, PausePageShowsTheInterstitialAndReloadsItOneSecondAfterTheGameGoesOn) {
  StartRunningRace(5);
  Seconds(1);  // the race controls' first "win_game" load has been answered
  // Loads made so far are taken as the starting point, so the checks count the reload alone.
  int loads = AdCalls("loadAds", "win_game");
  ui()->ShowPausePage();
  EXPECT_TRUE(Shown(pages_.pause));
  EXPECT_EQ(AdCalls("showAds", "win_game"), 1);
  Seconds(3);  // time scale 0: the reload waits
  EXPECT_EQ(AdCalls("loadAds", "win_game"), loads);
  pages_.pause->ContinueGame();
  // The one-second delay runs on game time, so it starts to pass when the page restores the time
  // scale.
  Seconds(1.1f);
  EXPECT_EQ(AdCalls("loadAds", "win_game"), loads + 1);
}

TEST_F(UIManagerTest, GoingToTheBackgroundPausesARunningSinglePlayerRaceOnly) {
  StartRunningRace(2);
  engine().SetApplicationPaused(true);
  EXPECT_TRUE(Shown(pages_.pause));
  EXPECT_EQ(Time::timeScale(), 0);
  // Coming back must not resume the race by itself.
  engine().SetApplicationPaused(false);
  EXPECT_TRUE(Shown(pages_.pause));  // the player continues from the page
  pages_.pause->ContinueGame();

  // Not over the shield offer, the revive offer or a finished race, nor in multiplayer.
  StartRace(2);
  engine().SetApplicationPaused(true);
  ui()->ShowLevelFail();
  engine().SetApplicationPaused(true);
  Menu::isSinglePlayer = false;
  StartRace(2);
  engine().SetApplicationPaused(true);
  // The first pause accounts for the one page; the three later ones must add none.
  EXPECT_EQ(std::count(pagesOpened().begin(), pagesOpened().end(), "PausePage"), 1);
}

// Index 0 stands for the buttons and 2 for the wheel; the button's picture changes along with the
// mode. The third change leaves index 0, which must outlast the start of a new race.
TEST_F(UIManagerTest, SteeringTogglesBetweenWheelAndButtons) {
  StartRunningRace(1);
  DrivingControls* controls = DrivingControls::Instance();
  ui()->ChangeSteer();
  EXPECT_EQ(UIManager::SteerIndex, 0);
  EXPECT_EQ(controls->steeringMode(), DrivingControls::kTouchButtons);
  EXPECT_EQ(ui()->Steer->picture, ui()->SteerImg);
  ui()->ChangeSteer();
  EXPECT_EQ(UIManager::SteerIndex, 2);
  EXPECT_EQ(controls->steeringMode(), DrivingControls::kSteeringWheel);
  EXPECT_EQ(ui()->Steer->picture, ui()->ArrowIMg);
  ui()->ChangeSteer();
  StartRunningRace(1);
  EXPECT_EQ(UIManager::SteerIndex, 0);  // kept for the next race
}

}  // namespace
}  // namespace vt
