/*
 * Wins races and checks what the level-complete page pays, unlocks and shows, and where its
 * buttons lead. Each win goes through the outcome router's ShowLevelComplete(), and the results
 * are read back from the preference store and the page's labels. Menu::isSinglePlayer chooses
 * between two sets of rules: coins, score and unlocking in single-player play, the stake in
 * multiplayer. StartRace() has to come before anything that touches the router or the page,
 * because loading the scene is what creates them.
 */
#include "race_pages/level_complete_page.h"

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "platform/ui/text.h"
#include "race_fixture.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

class LevelCompletePageTest : public test::RaceFixture {
 protected:
  int Money() { return PlayerPrefs::GetInt(pref_key::money, 0); }
  // std::stoi throws on text that does not start with a number, so this suits only labels the page
  // has already filled in.
  int Label(const Ref<Text>& t) { return std::stoi(t->text); }
  LevelCompletePage& page() { return *pages_.levelComplete; }
  // The player reaches the finish (the third won race would show the rate popup instead).
  void Win() {
    PlayerPrefs::SetInt(pref_key::count_level, 10);
    ui()->ShowLevelComplete();
  }
};

TEST_F(LevelCompletePageTest, SinglePlayerWinPaysCoinsAddsScoreAndOpensTheNextLevelOnlyFromTheHighest) {
  struct Case {
    int level, unlockedBefore, unlockedAfter;
  };
  // The unlock count rises by one when the level just won is at or above it, and otherwise stays.
  // Winning level 3 with 5 unlocked leaves 5, and winning level 5 makes it 6. Winning level 7 with
  // only 2 unlocked gives 3, not 8: the count goes up a step and does not jump to the level
  // played.
  const Case cases[] = {{3, 5, 5}, {5, 5, 6}, {15, 15, 16}, {1, 1, 2}, {7, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlockedBefore));
    LevelSelectionPage::CurrentLevel = c.level;
    PlayerPrefs::SetInt(pref_key::LEVELSUNLOCK, c.unlockedBefore);
    PlayerPrefs::SetInt(pref_key::money, 300);
    PlayerPrefs::SetInt(pref_key::TotalScore, 50);
    StartRace();
    Win();
    ASSERT_TRUE(Shown(pages_.levelComplete));
    // The amounts differ from win to win, so the test reads them off the page, checks their ranges
    // and then checks that the stored values moved by exactly what was shown.
    const int coins = Label(page().CoinsEarn_Txt), score = Label(page().LevelScore_Txt),
              reward = Label(page().RaceReward_Txt);
    EXPECT_GE(coins, 500);
    EXPECT_LE(coins, 999);
    EXPECT_GE(score, 400);
    EXPECT_LE(score, 999);
    EXPECT_GE(reward, 500);
    EXPECT_LE(reward, 749);
    // Only the coins go to the wallet; the level score and the race reward go to the lifetime
    // score. With 600 coins, a score of 450 and a reward of 520, money becomes 900 and the total
    // score 1020.
    EXPECT_EQ(Money(), 300 + coins);
    EXPECT_EQ(PlayerPrefs::GetInt(pref_key::TotalScore), 50 + score + reward);
    EXPECT_EQ(PlayerPrefs::GetInt(pref_key::LEVELSUNLOCK), c.unlockedAfter);
    EXPECT_TRUE(Shown(page().Strip1) && Shown(page().Strip2) && Shown(page().Strip3));
  }
}

// Nothing is stored for money or for the unlock count here, so this covers the values the code
// falls back on when a key is absent.
TEST_F(LevelCompletePageTest, FirstWinOnAFreshStoreUnlocksLevelTwoAndPaysThroughTheWallet) {
  LevelSelectionPage::CurrentLevel = 1;
  StartRace();
  Win();
  // The wallet reads an absent balance as 1.
  EXPECT_EQ(Money(), 1 + Label(page().CoinsEarn_Txt));
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::LEVELSUNLOCK), 2);
}

TEST_F(LevelCompletePageTest, MultiplayerPaysTwiceTheStakeOnlyWhenThePlayerArrivedFirst) {
  struct Case {
    int stake;
    bool playerFirst;
    int paid;
    std::string label;
  };
  // The payment and the label follow separate rules. The label shows twice the stake for 500, 1000
  // and 2500 even when the player came second and is paid nothing. A stake of 700 still pays 1400
  // to the first to arrive, but its label keeps the scene's "0".
  const Case cases[] = {{500, true, 1000, "1000"}, {1000, true, 2000, "2000"}, {2500, true, 5000, "5000"},
                        {1000, false, 0, "2000"},  {2500, false, 0, "5000"},   {700, true, 1400, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stake " + std::to_string(c.stake) + (c.playerFirst ? ", first" : ", second"));
    Menu::isSinglePlayer = false;
    SelectMultiLevel::BetAmount = c.stake;
    PlayerPrefs::SetInt(pref_key::money, 100);
    PlayerPrefs::SetInt(pref_key::LEVELSUNLOCK, 1);
    PlayerPrefs::SetInt(pref_key::TotalScore, 0);
    StartRace();
    page().CoinsEarn_Txt->text = "0";  // the scene text
    // No bus drives to the finish in this scene, so the order of arrival is set by hand, and it
    // must be in place before Win() opens the page.
    LevelCompletePage::IsPlayerFirst = c.playerFirst;
    LevelCompletePage::IsAiFirst = !c.playerFirst;
    Win();
    ASSERT_TRUE(Shown(pages_.levelComplete));
    EXPECT_EQ(Money(), 100 + c.paid);
    EXPECT_EQ(page().CoinsEarn_Txt->text, c.label);
    EXPECT_EQ(Shown(page().Congrats), c.playerFirst);
    // Multiplayer shows only the middle strip, while a single-player win shows all three.
    EXPECT_FALSE(Shown(page().Strip1));
    EXPECT_TRUE(Shown(page().Strip2));
    EXPECT_FALSE(Shown(page().Strip3));
    // A multiplayer win leaves the single-player progress alone, both the unlocked levels and the
    // lifetime score.
    EXPECT_EQ(PlayerPrefs::GetInt(pref_key::LEVELSUNLOCK), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(pref_key::TotalScore), 0);
  }
}

TEST_F(LevelCompletePageTest, OpeningHidesTheBusesAndClearsTheReturnFlagOnFirstShowing) {
  StartRace();
  // The buses are stored in the race manager, so they can be added only once StartRace() has made
  // it.
  AddBuses();
  // Raised beforehand so that the page's clearing of it can be seen.
  LevelCompletePage::IsFromLevelCom = true;
  Win();
  EXPECT_FALSE(LevelCompletePage::IsFromLevelCom);
  EXPECT_FALSE(race()->_player->activeSelf());
  EXPECT_FALSE(race()->_ai[0]->activeSelf());
  EXPECT_EQ(pagesOpened(), std::vector<std::string>{"LevelCompletePage"});
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(LevelCompletePageTest, NextHomeAndRetryLeaveTheRaceSceneTheirWay) {
  StartRace();
  Win();
  ASSERT_EQ(Click("LevelCompletePage/Next"), "");
  // The flag and the loading page change within the click itself, but the menu scene loads on the
  // following frame, hence the Frames(1) before the count is read.
  EXPECT_TRUE(LevelCompletePage::IsFromLevelCom);
  EXPECT_TRUE(Shown(pages_.loading));
  Frames(1);
  EXPECT_EQ(menuLoads_, 1);

  // The Next press left the flag raised. Opening the page in this new race lowers it, and Home,
  // unlike Next, does not raise it again.
  StartRace();
  Win();
  ASSERT_EQ(Click("LevelCompletePage/Home"), "");
  Frames(1);
  EXPECT_EQ(menuLoads_, 2);
  EXPECT_FALSE(LevelCompletePage::IsFromLevelCom);

  StartRace();
  // Read after StartRace(), so that race's own load is not counted as the retry's.
  const int races = raceLoads_;
  Win();
  ASSERT_EQ(Click("LevelCompletePage/Retry"), "");
  Frames(1);
  EXPECT_EQ(raceLoads_, races + 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Theme_1");
}

TEST_F(LevelCompletePageTest, VideoAndShareGoThroughTheAdManagerOnlyWhenItExists) {
  StartRace();
  Win();
  // Replaces whatever the win paid with a known balance, so the sums below are exact: 40 plus two
  // videos at 1000 each is 2040.
  PlayerPrefs::SetInt(pref_key::money, 40);
  LogCapture log;
  ASSERT_EQ(Click("LevelCompletePage/WatchVideo"), "");
  ASSERT_EQ(Click("LevelCompletePage/ShareNow"), "");
  EXPECT_EQ(Money(), 40);
  EXPECT_EQ(log.Count("ShowRewardVideoWithCallback"), 0);
  EXPECT_TRUE(Shares().empty());

  auto* ads = GameObject::Create("AdManager")->AddComponent<AdManager>();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Click("LevelCompletePage/WatchVideo"), "");
    // The press only hands the ad manager a callback; the coins are paid when the manager reports
    // the result. Each payment needs its own press, and a result of false pays nothing.
    ads->VideoWatchedSuccessfully(true);
  }
  EXPECT_EQ(Money(), 2040);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"1000 Coins Added...", "1000 Coins Added..."}));
  ASSERT_EQ(Click("LevelCompletePage/WatchVideo"), "");
  ads->VideoWatchedSuccessfully(false);
  EXPECT_EQ(Money(), 2040);
  ASSERT_EQ(Click("LevelCompletePage/ShareNow"), "");
  EXPECT_EQ(Shares().size(), 1u);
  EXPECT_TRUE(Shown(pages_.levelComplete));
}

}  // namespace
}  // namespace vt
