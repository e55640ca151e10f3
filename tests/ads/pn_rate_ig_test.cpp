/*
 * Plays a race to the third win and checks the rating popup that then takes the place of the
 * complete page. The fixture stores two earlier wins, so finishing one race is enough to reach it.
 * From there a click on one to four stars only lights stars and offers the thank-you button, which
 * leads on to the complete page. Five stars go straight to that page and open the store page as
 * well. Both ways move the stored level count from 3 to 5.
 */
#include "ads/pn_rate_ig.h"

#include <gtest/gtest.h>

#include "race_pages/race_fixture.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

class PnRateIGTest : public test::RaceFixture {
 protected:
  // The third won race ever: the router shows the popup instead of the page.
  void ThirdWin() {
    // Must be stored before the win is reported: the routing adds one, and the resulting 3 is what
    // brings up the popup.
    PlayerPrefs::SetInt(pref_key::count_level, 2);
    StartRace();
    ui()->ShowLevelComplete();
  }
  int LitStars() {
    int n = 0;
    for (auto* star : {&rate().star1, &rate().star2, &rate().star3, &rate().star4, &rate().star5})
      n += Shown(*star) ? 1 : 0;
    return n;
  }
  Pn_rateIG& rate() { return *pages_.rate; }
};

TEST_F(PnRateIGTest, ShownAtTheThirdWinInsteadOfTheCompletePage) {
  ThirdWin();
  EXPECT_TRUE(Shown(pages_.pn_rate));
  EXPECT_FALSE(Shown(pages_.levelComplete));
  EXPECT_EQ(LitStars(), 0);
  EXPECT_FALSE(Shown(rate().ThankYouBtn));
  EXPECT_EQ(pagesOpened(), std::vector<std::string>{"Pn_rateIG"});
}

TEST_F(PnRateIGTest, OneToFourStarsLightStarsAndOfferAThankYouThatGoesOnToTheCompletePage) {
  ThirdWin();
  // Read after the win, because the popup itself pays nothing; the reward arrives when the
  // complete page opens.
  const int money = PlayerPrefs::GetInt(pref_key::money);
  ASSERT_EQ(Click("pn_rate/Star4"), "");
  EXPECT_EQ(LitStars(), 4);
  // Fewer stars later leave the others lit.
  ASSERT_EQ(Click("pn_rate/Star2"), "");
  EXPECT_EQ(LitStars(), 4);
  ASSERT_EQ(Click("pn_rate/Star1"), "");
  ASSERT_EQ(Click("pn_rate/Star3"), "");
  EXPECT_EQ(LitStars(), 4);
  EXPECT_TRUE(Shown(pages_.pn_rate));
  EXPECT_FALSE(Shown(pages_.levelComplete));
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::count_level), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::money), money);
  EXPECT_TRUE(Shown(rate().ThankYouBtn));
  // The way on: the complete page opens and pays, with no store page.
  ASSERT_EQ(Click("pn_rate/ThankYouBtn"), "");
  EXPECT_FALSE(Shown(pages_.pn_rate));
  EXPECT_TRUE(Shown(pages_.levelComplete));
  EXPECT_GE(PlayerPrefs::GetInt(pref_key::money), money + 500);
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::count_level), 5);
  EXPECT_TRUE(net_.openedUrls().empty());
  EXPECT_EQ(pagesOpened(), (std::vector<std::string>{"Pn_rateIG", "LevelCompletePage"}));
}

TEST_F(PnRateIGTest, FiveStarsOpenTheStorePageAndTheCompletePage) {
  ThirdWin();
  // The win has already shown one ad at this point, so the 2 expected below means the star click
  // causes exactly one more.
  ASSERT_EQ(AdCalls("showAds", "win_game"), 1);
  ASSERT_EQ(Click("pn_rate/Star5"), "");
  EXPECT_FALSE(Shown(pages_.pn_rate));
  EXPECT_TRUE(Shown(pages_.levelComplete));
  // One from the second routing of the win, one from the popup.
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::count_level), 5);
  EXPECT_EQ(AdCalls("showAds", "win_game"), 2);
  EXPECT_EQ(net_.openedUrls(),
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.vantorra.busracing"});
  EXPECT_EQ(pagesOpened(), (std::vector<std::string>{"Pn_rateIG", "LevelCompletePage"}));
}

}  // namespace
}  // namespace vt
