/*
 * Loses races and checks what the level-fail page's buttons cost, pay and load. Lose() goes
 * through the outcome router, and the tests then press the page's buttons by path and read the
 * stored money and the scene load counts. In multiplayer the Next button is a retry that takes the
 * stake again, or opens the coins-for-a-video panel when the money is short; in single-player play
 * it is free. Scene loads take effect a frame after the press.
 */
#include "race_pages/level_fail_page.h"

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "race_fixture.h"
#include "race_pages/ui_control.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

class LevelFailPageTest : public test::RaceFixture {
 protected:
  int Money() { return PlayerPrefs::GetInt(pref_key::money, 0); }
  void Lose() { ui()->ShowLevelFail(); }
  bool PanelShown() { return Shown(pages_.controls->pn_viewads); }
};

TEST_F(LevelFailPageTest, MultiplayerRetryTakesTheStakeAgainOrOffersCoinsForAVideo) {
  struct Case {
    int stake, money;
    bool retried;
    int moneyAfter;
  };
  // Having exactly the stake is enough: 500 against 500 leaves 0 and the race restarts. One coin
  // less, 499, takes nothing and offers the video. The two outcomes exclude each other, so the
  // expectations below all turn on the one flag.
  const Case cases[] = {{500, 500, true, 0}, {500, 499, false, 499}, {2500, 3000, true, 500}, {1000, 0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stake " + std::to_string(c.stake) + ", money " + std::to_string(c.money));
    Menu::isSinglePlayer = false;
    SelectMultiLevel::BetAmount = c.stake;
    PlayerPrefs::SetInt(pref_key::money, c.money);
    StartRace();
    const int races = raceLoads_;
    Lose();
    ASSERT_EQ(Click("LevelFailPage/Next"), "");
    EXPECT_EQ(Money(), c.moneyAfter);
    EXPECT_EQ(PanelShown(), !c.retried);
    EXPECT_EQ(Shown(pages_.levelFail), !c.retried);
    EXPECT_EQ(Shown(pages_.levelFail->Loading), c.retried);
    Frames(1);
    EXPECT_EQ(raceLoads_, races + (c.retried ? 1 : 0));
  }
}

TEST_F(LevelFailPageTest, CoinsForAVideoThenRetryWorks) {
  Menu::isSinglePlayer = false;
  SelectMultiLevel::BetAmount = 1000;
  PlayerPrefs::SetInt(pref_key::money, 200);
  StartRace();
  Lose();
  ASSERT_EQ(Click("LevelFailPage/Next"), "");
  ASSERT_TRUE(PanelShown());
  ASSERT_EQ(Click("pn_viewads/View_ads"), "");
  // The fixture's videos last one second, so 1.1 seconds sees this one finish and pay: 200 plus
  // 1000 makes 1200. The panel stays open until the player goes back.
  Seconds(1.1f);
  EXPECT_EQ(Money(), 1200);
  EXPECT_TRUE(PanelShown());
  ASSERT_EQ(Click("pn_viewads/back_viewads"), "");
  EXPECT_FALSE(PanelShown());
  const int races = raceLoads_;
  ASSERT_EQ(Click("LevelFailPage/Next"), "");
  Frames(1);
  EXPECT_EQ(raceLoads_, races + 1);
  // The retry took the stake of 1000 out of the 1200.
  EXPECT_EQ(Money(), 200);
}

TEST_F(LevelFailPageTest, SinglePlayerRetryIsFreeAndHomeLandsOnTheMainMenu) {
  PlayerPrefs::SetInt(pref_key::money, 10);
  // A stake far above the 10 coins held: if single-player play looked at it, the retry would be
  // refused or the balance would change.
  SelectMultiLevel::BetAmount = 2500;
  StartRace();
  const int races = raceLoads_;
  Lose();
  ASSERT_EQ(Click("LevelFailPage/Next"), "");
  EXPECT_TRUE(Shown(pages_.loading));
  Frames(1);
  EXPECT_EQ(raceLoads_, races + 1);
  EXPECT_EQ(Money(), 10);

  // This is the race the retry has just loaded, without a StartRace() call. The fixture's
  // accessors look up the current objects each time, so they already reach the new router and
  // pages.
  Lose();
  ASSERT_EQ(Click("LevelFailPage/Home"), "");
  Frames(1);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_FALSE(LevelCompletePage::IsFromLevelCom);
}

TEST_F(LevelFailPageTest, OpeningHidesTheBusesAndLeavesTimeAlone) {
  StartRace();
  AddBuses();
  Lose();
  EXPECT_TRUE(Shown(pages_.levelFail));
  EXPECT_FALSE(Shown(pages_.levelFail->Loading));
  EXPECT_FALSE(race()->_player->activeSelf());
  EXPECT_FALSE(race()->_ai[0]->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

// With no ad manager the press does nothing and the money stays at 5. Once one exists, the press
// registers a callback that pays 1000 and shows a toast when the video is reported as watched, and
// the fail page stays open.
TEST_F(LevelFailPageTest, VideoPaysThroughTheAdManagerOnlyWhenItExists) {
  StartRace();
  Lose();
  PlayerPrefs::SetInt(pref_key::money, 5);
  ASSERT_EQ(Click("LevelFailPage/WatchVideo"), "");
  EXPECT_EQ(Money(), 5);
  auto* ads = GameObject::Create("AdManager")->AddComponent<AdManager>();
  LogCapture log;
  ASSERT_EQ(Click("LevelFailPage/WatchVideo"), "");
  ads->VideoWatchedSuccessfully(true);
  ads->VideoWatchedSuccessfully(true);  // a callback runs once
  EXPECT_EQ(Money(), 1005);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"1000 Coins Added..."});
  EXPECT_TRUE(Shown(pages_.levelFail));
}

}  // namespace
}  // namespace vt
