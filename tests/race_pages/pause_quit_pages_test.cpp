/*
 * Opens the pause and quit pages during a race and checks how they hold game time, which
 * interstitials they ask for and where their buttons lead. Both pages set the time scale to 0
 * while open, and each button tested here that resumes or leaves the race sets it back to 1. Only
 * the pause page also raises isGamePaused. Ad requests are counted from the recorded calls to the
 * publisher SDK, so the counts add up over a whole test.
 */
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "race_fixture.h"
#include "race_pages/ingam_quit_page.h"
#include "race_pages/pause_page.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

using PauseQuitPagesTest = test::RaceFixture;

TEST_F(PauseQuitPagesTest, PauseHoldsTheClockAndContinueResumesWhereItStopped) {
  LevelSelectionPage::CurrentLevel = 3;  // 100 s
  StartRace();
  Seconds(58);
  ui()->ShowPausePage();
  EXPECT_TRUE(Shown(pages_.pause));
  EXPECT_EQ(AdCalls("showAds", "win_game"), 1);
  EXPECT_TRUE(ui()->isGamePaused);
  EXPECT_EQ(Time::timeScale(), 0);
  const float clock = UIManager::GameTimer;
  // Level 3 allows 100 seconds, and 58 have run, which leaves 42 give or take two frames.
  EXPECT_NEAR(clock, 42, 2 * kFrame);
  // These frames run with the time scale at 0, so neither the race clock nor any delay measured in
  // game time moves on.
  Seconds(30);
  EXPECT_EQ(UIManager::GameTimer, clock);
  // The delayed "win_game" reload waits for game time.
  EXPECT_EQ(AdCalls("loadAds", "win_game"), 1);
  ASSERT_EQ(Click("PausePage/ContinueGame"), "");
  EXPECT_FALSE(Shown(pages_.pause));
  EXPECT_FALSE(ui()->isGamePaused);
  EXPECT_EQ(Time::timeScale(), 1);
  // Just long enough for the delayed reload to come due, which brings the load count from 1 to 2,
  // while the clock runs on from the value it was held at.
  Seconds(1.05f);
  EXPECT_NEAR(UIManager::GameTimer, clock - 1.05f, 2 * kFrame);
  EXPECT_EQ(AdCalls("loadAds", "win_game"), 2);
}

TEST_F(PauseQuitPagesTest, PauseRetryIsFreeShowsTheInterstitialAndReloadsTheRace) {
  PlayerPrefs::SetInt(pref_key::money, 700);
  StartRace();
  ui()->ShowPausePage();
  const int races = raceLoads_;
  ASSERT_EQ(Click("PausePage/Retry"), "");
  // One show came from opening the pause page and the second from this press.
  EXPECT_EQ(AdCalls("showAds", "win_game"), 2);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(Shown(pages_.loading));
  EXPECT_TRUE(Shown(pages_.pause->Loading));
  Frames(1);
  EXPECT_EQ(raceLoads_, races + 1);
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::money), 700);
  EXPECT_EQ(pagesOpened(), (std::vector<std::string>{"PausePage", "LoadingPage"}));
}

TEST_F(PauseQuitPagesTest, PauseHomeLoadsTheMenu) {
  StartRace();
  ui()->ShowPausePage();
  ASSERT_EQ(Click("PausePage/Home"), "");
  // The time scale is restored before the scene changes, so the menu does not start with its time
  // stopped.
  EXPECT_EQ(Time::timeScale(), 1);
  Frames(1);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_FALSE(LevelCompletePage::IsFromLevelCom);
}

TEST_F(PauseQuitPagesTest, QuitNoGoesOnAndYesLosesTheRace) {
  Menu::isSinglePlayer = false;
  StartRace();
  ui()->ShowQuitPage();
  EXPECT_TRUE(Shown(pages_.quit));
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(ui()->isGamePaused);
  ASSERT_EQ(Click("IngamQuitPage/NoClick"), "");
  EXPECT_FALSE(Shown(pages_.quit));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(ui()->IsLevelFail);

  Seconds(1);
  ui()->ShowQuitPage();
  ASSERT_EQ(Click("IngamQuitPage/YesClick"), "");
  EXPECT_FALSE(Shown(pages_.quit));
  EXPECT_TRUE(ui()->IsLevelFail);
  EXPECT_TRUE(Shown(pages_.levelFail));
  EXPECT_EQ(Time::timeScale(), 1);
  // Once by the router's loss, once more by the quit page.
  EXPECT_EQ(AdCalls("showAds", "win_game"), 2);
}

// Once the race is won, Yes can no longer turn it into a loss: the router stays out of the failed
// state and the complete page remains. The interstitial is still shown.
TEST_F(PauseQuitPagesTest, QuitYesAfterAWinLeavesTheCompletePage) {
  Menu::isSinglePlayer = false;
  PlayerPrefs::SetInt(pref_key::count_level, 10);
  StartRace();
  LevelCompletePage::IsPlayerFirst = true;
  ui()->ShowLevelComplete();
  ui()->ShowQuitPage();
  // Taken after the win and after the quit page has opened, so the one extra show below belongs to
  // the Yes press alone.
  const int shows = AdCalls("showAds", "win_game");
  ASSERT_EQ(Click("IngamQuitPage/YesClick"), "");
  EXPECT_EQ(AdCalls("showAds", "win_game"), shows + 1);
  EXPECT_FALSE(ui()->IsLevelFail);
  EXPECT_TRUE(Shown(pages_.levelComplete));
  EXPECT_FALSE(Shown(pages_.levelFail));
  EXPECT_FALSE(Shown(pages_.quit));
}

}  // namespace
}  // namespace vt
