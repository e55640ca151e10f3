/*
 * Runs whole races through IngameManager: scene load, the shield offer and its video, the help,
 * the shield itself, the multiplayer countdown and the wreck check. Each test sets the mode,
 * stored preferences or fake services first, starts a race, then moves time on or calls the
 * handler a button would. Timed steps are checked just before and just after their end. Pausing
 * goes through the UI manager's isGamePaused, which the shield offer and the repair page both
 * hold, so several tests check who may release it.
 */
#include "race/ingame_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/resume_page.h"
#include "race_scene_fixture.h"

namespace vt {
namespace {

class IngameManagerTest : public test::RaceSceneFixture {};

TEST_F(IngameManagerTest, SceneLoadClearsTheRaceFlagsAndBuildsTheLevelAndTheBus) {
  // The statics are dirtied first, so the cleared values below can only come from loading the
  // scene.
  LevelCompletePage::IsAiFirst = LevelCompletePage::IsPlayerFirst = LevelCompletePage::IsFromLevelCom = true;
  LevelFailPage::isTimeUP = IngameManager::isShieldActivated = true;
  IngameManager::StartTrafficIndex = 7;
  LogCapture log;
  StartRace(6);
  EXPECT_FALSE(LevelCompletePage::IsAiFirst || LevelCompletePage::IsPlayerFirst || LevelCompletePage::IsFromLevelCom);
  EXPECT_FALSE(LevelFailPage::isTimeUP || IngameManager::isShieldActivated);
  EXPECT_EQ(IngameManager::StartTrafficIndex, 0);
  ASSERT_TRUE(race()->_level);
  ASSERT_TRUE(race()->_player);
  EXPECT_TRUE(race()->_player->activeInHierarchy());
  EXPECT_EQ(race()->PlayerSpeed, kBusTopSpeed);
  EXPECT_TRUE(log.Contains("PlayerSpeed:===95"));
  EXPECT_FALSE(GameObject::Find("Player_posi")->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(race()->_ai[0]);  // single player: no opponent
  EXPECT_EQ(race()->GameFinish, GameObject::FindWithTag("Finish"));
  EXPECT_TRUE(Shown(race()->pauseBtn));
  EXPECT_FALSE(Shown(race()->BackBtn));
  EXPECT_FALSE(Shown(race()->BoosterBtn));
  EXPECT_FALSE(Shown(race()->BoosterEffect));
  EXPECT_FALSE(Shown(race()->CountDown));
}

TEST_F(IngameManagerTest, EquippedBusOutsideTheListFallsBackToTheFirst) {
  // Valid positions start at 0, so 9 lies far outside a list of one.
  PlayerPrefs::SetInt("bus_curent", 9);  // the fixture has one bus
  LogCapture log;
  StartRace(1);
  ASSERT_TRUE(race()->_player);
  EXPECT_TRUE(log.Contains("equipped bus 9"));
}

TEST_F(IngameManagerTest, SkyFollowsTheLevelGroup) {
  for (int level = 1; level <= 15; ++level) {
    StartRace(level);
    // Three skies repeat in level order: levels 1, 4 and 7 give index 0, and level 6 gives (6 - 1)
    // % 3 = 2.
    EXPECT_EQ(RenderSettings::skybox(), skies_[static_cast<size_t>((level - 1) % 3)]) << level;
  }
}

TEST_F(IngameManagerTest, ShieldOfferHoldsTheRaceForFourSecondsOfDrainingGauge) {
  StartRace(3);
  EXPECT_TRUE(Shown(race()->ShieldPopup));
  EXPECT_TRUE(ui()->isGamePaused);
  EXPECT_EQ(race()->NitroCountDownTxt->text, "5");
  // The gauge loses a quarter per second, so after 3.9 of its 4 seconds 0.1 / 4 = 0.025 is left.
  Seconds(3.9f);
  EXPECT_TRUE(Shown(race()->ShieldPopup));
  EXPECT_NEAR(race()->FullNitroImage->fillAmount(), 0.025f, 0.01f);
  // Read while the offer is still open: a race clock running behind it would have moved by now.
  EXPECT_EQ(UIManager::GameTimer, 100);
  Seconds(0.15f);
  EXPECT_FALSE(Shown(race()->ShieldPopup));
  EXPECT_FALSE(ui()->isGamePaused);
  EXPECT_EQ(race()->fillamount, 0);
  EXPECT_FALSE(Shown(race()->Help));  // level 3
}

TEST_F(IngameManagerTest, ShieldGaugeFigureRoundsHalvesToEven) {
  StartRace(3);
  struct Case {
    float before;
    const char* figure;
  } cases[] = {{90.25f, "4"}, {70.25f, "4"}, {50.25f, "2"}, {30.25f, "2"}, {10.25f, "0"}, {12.25f, "1"}};
  for (const Case& c : cases) {
    race()->fillamount = c.before;
    // One call is one step of the drain: it takes 0.25 off, then shows a twentieth of the rest. So
    // 90.25 becomes 90, and 4.5 rounds to 4, while 70.25 gives 3.5, which also rounds to 4.
    race()->StartCountDown();
    EXPECT_EQ(race()->NitroCountDownTxt->text, c.figure) << c.before;
  }
}

TEST_F(IngameManagerTest, HelpShowsOnlyAfterTheFirstLevelOneOffer) {
  StartRace(2);
  // Closes the offer at once instead of waiting for the gauge. Level 2 must neither show the help
  // nor use up its single showing, which the stored "help" value records.
  race()->HideShiedPoup();
  EXPECT_FALSE(Shown(race()->Help));
  EXPECT_EQ(PlayerPrefs::GetInt("help"), 0);

  StartRace(1);
  Seconds(4.1f);  // the offer drains
  EXPECT_TRUE(Shown(race()->Help));
  EXPECT_EQ(PlayerPrefs::GetInt("help"), 1);
  EXPECT_FALSE(ui()->isGamePaused);  // the race runs under the help
  // The help appeared when the offer closed at about 4 s, so it is now some 4.9 s old. The next
  // 0.3 s carries it past its 5 s.
  Seconds(4.8f);
  EXPECT_TRUE(Shown(race()->Help));
  Seconds(0.3f);
  EXPECT_FALSE(Shown(race()->Help));

  StartRace(1);
  race()->HideShiedPoup();
  EXPECT_FALSE(Shown(race()->Help));
}

TEST_F(IngameManagerTest, ShieldVideoOutcomes) {
  struct Case {
    bool reachable;
    bool ready;
    VideoResult result;
    bool booster;
    // The message expected when no video can start, or null when one plays. In the rows with a
    // message the result column has no effect.
    const char* log;
  } cases[] = {
      {true, true, VideoResult::Finished, true, nullptr},
      {true, true, VideoResult::Skipped, false, nullptr},
      {true, true, VideoResult::Failed, false, nullptr},
      {false, true, VideoResult::Finished, false, "khong mang"},
      {true, false, VideoResult::Finished, false, "load false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(VideoResultName(c.result)) + (c.reachable ? "" : " offline") + (c.ready ? "" : " none"));
    net_.settings().reachable = c.reachable;
    videos_.settings().ready = c.ready;
    videos_.settings().result = c.result;
    StartRace(4);
    LogCapture log;
    // One of the offer's four seconds passes before the video is asked for. If none plays, the
    // remaining three must fit into the 3.2 s wait below.
    Seconds(1);
    race()->StartWithShield();
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log));
      EXPECT_TRUE(FramesUntil([&] { return !Shown(race()->ShieldPopup); }, 3.2f));  // drains on
      EXPECT_GT(Time::time(), 3.9);
    } else {
      // The gauge holds while the 1 s video plays, and the offer closes on its result.
      Seconds(0.9f);
      EXPECT_TRUE(Shown(race()->ShieldPopup));
      EXPECT_TRUE(FramesUntil([&] { return !Shown(race()->ShieldPopup); }, 0.3f));
      EXPECT_FALSE(ui()->isGamePaused);
    }
    // Only a video watched to its end earns the booster; a skipped or failed one closes the offer
    // without it.
    EXPECT_EQ(Shown(race()->BoosterBtn), c.booster);
  }
}

TEST_F(IngameManagerTest, BoosterGivesFiveSecondsOfShieldOncePerVideo) {
  StartRace(4);
  race()->StartWithShield();
  // The button shows once the video has finished, so its appearance is the signal that the booster
  // may be used.
  ASSERT_TRUE(FramesUntil([&] { return Shown(race()->BoosterBtn); }, 2));
  GameObject* fx = race()->_player->GetComponent<CheckTrigger>()->ShieldEffect.get();
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx, race()->ALLBUSES[0]->GetComponent<CheckTrigger>()->ShieldEffect.get());  // the copy's own
  EXPECT_FALSE(fx->activeSelf());
  Seconds(0.5f);
  race()->ActivatedShield();
  EXPECT_TRUE(IngameManager::isShieldActivated);
  EXPECT_FALSE(Shown(race()->BoosterBtn));
  EXPECT_TRUE(Shown(race()->BoosterEffect));
  EXPECT_TRUE(fx->activeSelf());
  // Together with the 0.2 s below this brackets the shield's five seconds: still on at 4.9, off by
  // 5.1.
  Seconds(4.9f);
  EXPECT_TRUE(IngameManager::isShieldActivated);
  Seconds(0.2f);
  EXPECT_FALSE(IngameManager::isShieldActivated);
  EXPECT_FALSE(Shown(race()->BoosterEffect));
  EXPECT_FALSE(fx->activeSelf());
  // The button stays away after the shield ends, so another booster takes another video.
  EXPECT_FALSE(Shown(race()->BoosterBtn));
}

TEST_F(IngameManagerTest, ShieldEndingBehindTheReviveOfferKeepsTheRaceHeld) {
  StartRace(4);
  race()->StartWithShield();
  ASSERT_TRUE(FramesUntil([&] { return Shown(race()->BoosterBtn); }, 2));
  race()->ActivatedShield();
  Seconds(1);
  // Stands in for a wreck without any collisions: strength goes to zero, then CheckDamag gets the
  // matching bar fraction.
  race()->DamageAmount = 0;
  race()->CheckDamag(0);
  ASSERT_TRUE(Shown(pages_.resume));
  Seconds(4.5f);  // the offer runs at time scale 1; the shield ends behind it
  // One second before the wreck and 4.5 after it exceed the shield's five. Its end must leave
  // isGamePaused alone, or the race would run on behind the repair page.
  EXPECT_FALSE(IngameManager::isShieldActivated);
  EXPECT_TRUE(ui()->isGamePaused);
}

TEST_F(IngameManagerTest, MultiplayerRacesOnALevelFromOneToFiveWithTheOpponentHeldForTheCountdown) {
  Menu::isSinglePlayer = false;
  std::set<int> drawn;
  for (int seed = 1; seed <= 12; ++seed) {
    // Fixed seeds make the twelve draws the same on every run, so the count of different levels
    // below cannot vary by chance.
    Random::InitState(static_cast<uint64_t>(seed));
    // The level asked for lies outside 1 to 5, so a result inside that range shows that it was
    // replaced by a draw.
    StartRace(12);
    drawn.insert(LevelSelectionPage::CurrentLevel);
    EXPECT_GE(LevelSelectionPage::CurrentLevel, 1);
    EXPECT_LE(LevelSelectionPage::CurrentLevel, 5);
  }
  // Guards against a draw that stays within the range but hardly varies.
  EXPECT_GE(drawn.size(), 3u);

  LogCapture log;
  StartRace(12);
  ASSERT_TRUE(race()->_ai[0]);
  auto* driver = race()->_ai[0]->GetComponent<AIDriver>();
  EXPECT_EQ(driver->maxSpeed(), kBusTopSpeed);
  EXPECT_TRUE(log.Contains("AISpeed:===95"));
  EXPECT_EQ(race()->_ai[0]->transform().Find("MyPosi")->gameObject()->GetComponent<Text>()->text, "");
  EXPECT_EQ(race()->_ai[0]->transform().position(), Vec3(4, 0, 0));
  EXPECT_FALSE(Shown(race()->ShieldPopup));
  EXPECT_FALSE(ui()->isGamePaused);
  EXPECT_FALSE(Shown(race()->pauseBtn));
  EXPECT_TRUE(Shown(race()->BackBtn));
  EXPECT_FALSE(Shown(damageGauge_));
  EXPECT_FALSE(Shown(race()->Controlls));
  EXPECT_TRUE(Shown(race()->CountDown));
  // The opponent is held by disabling its driver, which is enabled once the countdown ends,
  // between 4.9 and 5.1 s.
  EXPECT_FALSE(driver->enabled());
  Seconds(4.9f);
  EXPECT_FALSE(driver->enabled());
  Seconds(0.2f);
  EXPECT_TRUE(driver->enabled());
  EXPECT_TRUE(Shown(race()->Controlls));
  EXPECT_FALSE(Shown(race()->CountDown));
}

TEST_F(IngameManagerTest, AWreckedBusAsksForARepairUnlessTheRaceIsOver) {
  StartRunningRace(5);
  race()->DamageAmount = 0;
  race()->CheckDamag(0);
  EXPECT_EQ(race()->DamageBar->fillAmount(), 0);
  ASSERT_TRUE(Shown(pages_.resume));
  EXPECT_EQ(pages_.resume->Tittle->text, "REPAIR VEHICLE NOW !");

  StartRunningRace(5);
  ui()->ShowLevelComplete();
  // Strength may fall below zero, and the fraction follows it: -20 of 100 is -0.2. With the level
  // already complete, the repair page must not cover the result.
  race()->DamageAmount = -20;
  race()->CheckDamag(-0.2f);
  EXPECT_FALSE(Shown(pages_.resume));
  EXPECT_EQ(pagesOpened().back(), "LevelCompletePage");
}

}  // namespace
}  // namespace vt
