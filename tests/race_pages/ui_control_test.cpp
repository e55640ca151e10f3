/*
 * Drives the race controls as a player or the engine would and reads the results back from
 * preferences, the log, recorded ad calls and opened addresses. Equipment, video outcome and
 * reachability are set before StartRace, so that the race is built with them already in place.
 * Time is stepped with Seconds, which lets the tests pin down when a request or a payment happens.
 */
#include "race_pages/ui_control.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "race_fixture.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

class UIControlTest : public test::RaceFixture {
 protected:
  UI_Control& controls() { return *pages_.controls; }
  // Gives "none" for an image without a picture, so a failed comparison prints a name. Only the
  // picture is checked for null; the image itself must exist.
  static std::string PictureOf(const Ref<Image>& img) { return img->picture ? img->picture->name : "none"; }
  int Money() { return PlayerPrefs::GetInt(pref_key::money, 0); }
};

TEST_F(UIControlTest, ControlsWearTheEquippedWheelAndPedalSet) {
  struct Case {
    bool stored;
    int wheel, pedal;
    const char* wheelPicture;
    const char* pedalItem;
    bool logged;
  };
  const Case cases[] = {
      {true, 10, 5, "steering_wheel_10", "5", false},
      {true, 3, 2, "steering_wheel_3", "2", false},
      {false, 0, 0, "steering_wheel_1", "1", false},  // before the garage has run
      {true, 11, 0, "steering_wheel_1", "1", true},   // numbers outside the garage
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wheelPicture);
    if (c.stored) {
      PlayerPrefs::SetInt(pref_key::steeringWheel_curent, c.wheel);
      PlayerPrefs::SetInt(pref_key::pedal_curent, c.pedal);
    } else {
      // The rows share one preference store. Without the deletion this row would still see wheel 3
      // and pedal 2 from the row before.
      PlayerPrefs::DeleteKey(pref_key::steeringWheel_curent);
      PlayerPrefs::DeleteKey(pref_key::pedal_curent);
    }
    // Made before StartRace, because the message about unknown numbers is expected while the race
    // is being built.
    LogCapture log;
    StartRace();
    EXPECT_EQ(PictureOf(controls().steeringwhell), c.wheelPicture);
    EXPECT_EQ(PictureOf(controls().gas), std::string("gas_pedal_") + c.pedalItem);
    EXPECT_EQ(PictureOf(controls().brake), std::string("brake_pedal_") + c.pedalItem);
    // Only the presence of a message is compared, so the row with wheel 11 and pedal 0 may log
    // once or more.
    EXPECT_EQ(log.Count("UI_Control:") > 0, c.logged);
    // The images sit in the race screen's controls container.
    EXPECT_EQ(controls().steeringwhell->transform().parent()->gameObject(), controls_.get());
  }
}

TEST_F(UIControlTest, RequestsWinGameWhenCreatedAndAgainOneSecondOfGameTimeAfterTimeLoad) {
  StartRace();
  EXPECT_EQ(UI_Control::Instance.get(), pages_.controls.get());
  EXPECT_EQ(AdCalls("loadAds", "win_game"), 1);
  EXPECT_EQ(JavaBridge::Current()->recorder().CallsTo(PublisherSdk::kAdConfigClass, "setAdListener").size(), 1u);
  Seconds(1);
  EXPECT_TRUE(sdk_.isLoaded("win_game"));
  controls().time_load();
  // The two steps bracket the delay: at 0.9 s the count is still 1, at 1.1 s it must be 2.
  Seconds(0.9f);
  EXPECT_EQ(AdCalls("loadAds", "win_game"), 1);
  Seconds(0.2f);
  EXPECT_EQ(AdCalls("loadAds", "win_game"), 2);
}

TEST_F(UIControlTest, CoinsVideoPaysExactlyOneThousandOnAFinishedVideoOnly) {
  struct Case {
    VideoResult result;
    bool reachable, ready;
    int paid;
    const char* line;
  };
  const Case cases[] = {{VideoResult::Finished, true, true, 1000, ""},
                        {VideoResult::Skipped, true, true, 0, ""},
                        {VideoResult::Failed, true, true, 0, ""},
                        {VideoResult::Finished, false, true, 0, "khong mang"},
                        {VideoResult::Finished, true, false, 0, "load false"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(VideoResultName(c.result)) + " " + c.line);
    videos_.settings().result = c.result;
    videos_.settings().ready = c.ready;
    net_.settings().reachable = c.reachable;
    // Starting each row from an empty wallet makes paid the whole balance. Otherwise the 1000 of
    // the first row would show up in the skipped one.
    PlayerPrefs::DeleteKey(pref_key::money);
    StartRace();
    controls().pn_viewads->SetActive(true);
    LogCapture log;
    ASSERT_EQ(Click("pn_viewads/View_ads"), "");
    Seconds(1.2f);
    EXPECT_EQ(Money(), c.paid);
    // An empty text means that the row expects no particular message.
    if (*c.line) {
      EXPECT_EQ(log.Count(c.line), 1);
    }
    EXPECT_TRUE(Shown(controls().pn_viewads));
  }
}

TEST_F(UIControlTest, TwoFinishedVideosPayTwiceAndTheCloseButtonHidesThePanel) {
  PlayerPrefs::SetInt(pref_key::money, 250);
  StartRace();
  controls().pn_viewads->SetActive(true);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Click("pn_viewads/View_ads"), "");
    Seconds(1.2f);
  }
  // 250 to begin with, plus 2 x 1000.
  EXPECT_EQ(Money(), 2250);
  ASSERT_EQ(Click("pn_viewads/back_viewads"), "");
  EXPECT_FALSE(Shown(controls().pn_viewads));
}

TEST_F(UIControlTest, MoreGamesOpensOnlyWebAddresses) {
  StartRace();
  controls().click_moregame("https://example.com/games");
  controls().click_moregame("file:///etc/passwd");
  // The whole list is compared, so the refused address must leave no entry at all.
  EXPECT_EQ(net_.openedUrls(), std::vector<std::string>{"https://example.com/games"});
}

}  // namespace
}  // namespace vt
