/*
 * Runs the revive offer through its endings: the gauge draining, a video watched or not, and the
 * close control. The offer opens when the clock runs out or the vehicle is wrecked, and its gauge
 * drains from 100 at 12 a second until the race is lost. A finished video resumes the race with 60
 * seconds or with full strength, depending on the cause. The tests step frames and compare game
 * time, so the tolerances are given in frames or gauge steps.
 */
#include "race_pages/resume_page.h"

#include <gtest/gtest.h>

#include "menu/level_selection_page.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race_fixture.h"
#include "race_pages/level_fail_page.h"

namespace vt {
namespace {

class ResumePageTest : public test::RaceFixture {
 protected:
  // Steps frames until `done` holds, at most `limit` seconds; returns the game time then.
  template <class F>
  double RunUntil(F done, float limit) {
    // The condition is tested before each frame, so one that already holds costs no time. On
    // reaching the limit the check below records a failure but the test goes on, so the returned
    // time is then just the time the steps ran out.
    for (int i = 0; i < static_cast<int>(limit / kFrame) && !done(); ++i) Frames(1);
    EXPECT_TRUE(done());
    return Time::time();
  }
  bool ReviveShown() { return Shown(pages_.resume); }
  bool FailShown() { return Shown(pages_.levelFail); }
  std::string Title() { return pages_.resume->Tittle->text; }
  // Wrecks the vehicle without needing a bus or a collision: strength goes to zero and the damage
  // check reacts to it.
  void Wreck() {
    race()->DamageAmount = 0;
    race()->CheckDamag(0);
  }
};

TEST_F(ResumePageTest, LevelTwoLeftAloneIsTimeUpThenFailsAfterTheGaugeDrains) {
  LevelSelectionPage::CurrentLevel = 2;
  StartRace();
  const double start = Time::time();
  const double timeUp = RunUntil([&] { return ReviveShown(); }, 101);
  EXPECT_NEAR(timeUp - start, 100, 2 * kFrame);
  EXPECT_EQ(Title(), "TIME UP !");
  EXPECT_TRUE(LevelFailPage::isTimeUP);
  EXPECT_TRUE(ui()->isGamePaused);
  // Game time keeps running during the offer, since the gauge drains by it; isGamePaused is what
  // holds the race clock.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(DrivingControls::Instance()->touchPanelShown());

  // A step at once and one every 0.01 s: 101 steps in the first second.
  Frames(60);
  // 101 steps of 0.0012 leave the fill at about 0.879. The tolerance is just over one step, so a
  // gauge that skipped the immediate step or took one extra still passes, but a wrong rate does
  // not.
  EXPECT_NEAR(pages_.resume->FillImage->fillAmount(), 1 - 101 * 0.0012f, 0.0013f);

  // 834 steps of 0.12, one at once and then one every 0.01 s.
  const double failed = RunUntil([&] { return FailShown(); }, 9);
  // 100 divided by 0.12 is 833.3, so it is step 834 that takes the gauge to zero or below. The
  // time is measured from the opening of the offer and so includes the 60 frames already run.
  EXPECT_NEAR(failed - timeUp, 8.34, kFrame);
  EXPECT_FALSE(ReviveShown());
  EXPECT_TRUE(ui()->IsLevelFail);
  EXPECT_LE(pages_.resume->fillamount(), 0);
  EXPECT_EQ(pagesOpened(), (std::vector<std::string>{"ResumePage", "LevelFailPage"}));
  EXPECT_LE(UIManager::GameTimer, 0);
}

TEST_F(ResumePageTest, FinishedVideoAfterTimeUpRestartsTheClockAtSixtySecondsWhateverTheLevelLimit) {
  LevelSelectionPage::CurrentLevel = 4;  // 150 s
  StartRace();
  // Cuts the 150-second wait down to half a second; time still runs out in the ordinary way.
  UIManager::GameTimer = 0.5f;
  RunUntil([&] { return ReviveShown(); }, 1);
  ASSERT_EQ(Click("ResumePage/WatchVideo"), "");
  // The video lasts one second, so the offer has to close within 1.5 seconds.
  RunUntil([&] { return !ReviveShown(); }, 1.5f);

  EXPECT_NEAR(UIManager::GameTimer, 60, 2 * kFrame);
  EXPECT_FALSE(LevelFailPage::isTimeUP);
  EXPECT_FALSE(ui()->isGamePaused);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(DrivingControls::Instance()->touchPanelShown());
  // Time ran out with the vehicle undamaged, so its strength is still full.
  EXPECT_EQ(race()->DamageAmount, 100);
  Seconds(10);
  EXPECT_NEAR(UIManager::GameTimer, 50, 3 * kFrame);
  EXPECT_FALSE(FailShown());
  EXPECT_EQ(videos_.shown(), std::vector<std::string>{"rewardedVideo"});
}

TEST_F(ResumePageTest, FinishedVideoAfterAWreckRestoresFullStrengthAndLeavesTheClock) {
  LevelSelectionPage::CurrentLevel = 4;
  StartRace();
  Seconds(3);
  Wreck();
  // Read once the offer is open, as the value the clock must still have when the race resumes.
  const float clock = UIManager::GameTimer;
  ASSERT_TRUE(ReviveShown());
  EXPECT_EQ(Title(), "REPAIR VEHICLE NOW !");
  pages_.resume->WatchVideo();
  RunUntil([&] { return !ReviveShown(); }, 1.5f);
  EXPECT_EQ(race()->DamageAmount, 100);
  // The clock stood still during the offer and runs on from where it was.
  EXPECT_NEAR(UIManager::GameTimer, clock, 2 * kFrame);
  EXPECT_FALSE(ui()->isGamePaused);
  Seconds(1);
  EXPECT_NEAR(UIManager::GameTimer, clock - 1, 3 * kFrame);
  EXPECT_FALSE(FailShown());
}

TEST_F(ResumePageTest, VideoNotWatchedToTheEndLosesTheRaceWhenItEnds) {
  for (VideoResult result : {VideoResult::Skipped, VideoResult::Failed}) {
    SCOPED_TRACE(VideoResultName(result));
    videos_.settings().result = result;
    StartRace();
    Wreck();
    pages_.resume->WatchVideo();
    // The video lasts this same second, so the loss must not have come yet; the two frames after
    // it let the result arrive.
    Seconds(1);
    EXPECT_FALSE(FailShown());
    Frames(2);
    EXPECT_TRUE(FailShown());
    EXPECT_FALSE(ReviveShown());
    // Strength is restored only by a finished video, so it stays at zero here.
    EXPECT_EQ(race()->DamageAmount, 0);
    EXPECT_TRUE(ui()->IsLevelFail);
  }
}

TEST_F(ResumePageTest, WithoutNetworkOrVideoThePressOnlyLogsAndTheGaugeDrainsOn) {
  struct Case {
    bool reachable;
    bool ready;
    const char* line;
  };
  for (const Case c : {Case{false, true, "khong mang"}, Case{true, false, "load false"}}) {
    SCOPED_TRACE(c.line);
    // Both settings are written on each pass, so the missing network of the first case does not
    // carry over into the second.
    net_.settings().reachable = c.reachable;
    videos_.settings().ready = c.ready;
    StartRace();
    Wreck();
    Seconds(1);
    LogCapture log;
    ASSERT_EQ(Click("ResumePage/WatchVideo"), "");
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_TRUE(videos_.shown().empty());
    const float before = pages_.resume->fillamount();
    Seconds(1);
    // A step of 0.12 every 0.01 seconds is 12 in a second, so the refused press has neither
    // stopped the gauge nor slowed it.
    EXPECT_NEAR(pages_.resume->fillamount(), before - 12, 0.3f);
    // Brings the offer to 9.5 seconds in all, past the 8.34 that a full gauge lasts.
    Seconds(7.5f);
    EXPECT_TRUE(FailShown());
  }
}

TEST_F(ResumePageTest, GaugeHoldsWhileTheVideoPlaysSoALateFinishStillRevives) {
  // Longer than what will be left of the gauge, so only a gauge that holds lets the video finish
  // in time.
  videos_.settings().duration = 4;
  StartRace();
  Wreck();
  // 7.5 seconds use up about 90 of the 100, and the remaining 10 would last roughly 0.8 seconds.
  Seconds(7.5f);  // under a second of gauge left
  pages_.resume->WatchVideo();
  const float held = pages_.resume->fillamount();
  // Still half a second short of the video's end; the 0.6 seconds further down take it past 4.
  Seconds(3.5f);
  EXPECT_EQ(pages_.resume->fillamount(), held);
  EXPECT_TRUE(ReviveShown());
  Seconds(0.6f);
  EXPECT_FALSE(ReviveShown());
  EXPECT_FALSE(FailShown());
  EXPECT_EQ(race()->DamageAmount, 100);
}

TEST_F(ResumePageTest, ASecondOfferInTheSameRaceStartsWhereTheFirstStopped) {
  StartRace();
  Wreck();
  // At 12 a second this drains about 50, half the gauge.
  Seconds(4.17f);
  pages_.resume->WatchVideo();
  const float stopped = pages_.resume->fillamount();
  EXPECT_NEAR(stopped, 50, 1);
  RunUntil([&] { return !ReviveShown(); }, 1.5f);
  Seconds(2);
  Wreck();
  ASSERT_TRUE(ReviveShown());
  Frames(1);
  // One frame covers the step taken at once and one more after 0.01 seconds, so two steps of 0.12
  // are gone.
  EXPECT_NEAR(pages_.resume->fillamount(), stopped - 0.12f * 2, 0.3f);
  // Half a gauge: the loss comes after about 4.17 s, not 8.34 s.
  const double opened = Time::time();
  RunUntil([&] { return FailShown(); }, 5);
  // Dividing what was left by 12 a second gives the time to the loss: 50 takes about 4.17 seconds.
  EXPECT_NEAR(Time::time() - opened, stopped / 12, 0.05);
}

TEST_F(ResumePageTest, ANewRaceStartsWithAFullGauge) {
  StartRace();
  Wreck();
  // Uses up about 24, so a gauge carried over into the next race would read near 76 and not 99.76.
  Seconds(2);
  StartRace();
  Wreck();
  Frames(1);
  EXPECT_NEAR(pages_.resume->fillamount(), 100 - 0.12f * 2, 0.01f);
}

TEST_F(ResumePageTest, CloseControlGivesUpOnceAndStopsTheGauge) {
  StartRace();
  Wreck();
  Seconds(1);
  ASSERT_EQ(Click("ResumePage/CloseBtn"), "");
  EXPECT_TRUE(FailShown());
  EXPECT_FALSE(ReviveShown());
  EXPECT_FALSE(ui()->isGamePaused);
  EXPECT_EQ(Time::timeScale(), 1);
  // Longer than a full gauge lasts, so one still running would have lost the race a second time
  // and added another entry to the opened pages.
  Seconds(10);
  EXPECT_EQ(pagesOpened(), (std::vector<std::string>{"ResumePage", "LevelFailPage"}));
}

}  // namespace
}  // namespace vt
