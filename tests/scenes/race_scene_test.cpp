/*
 * Loads the race scene for a chosen level and mode, then checks the managers, panels and button
 * effects it produces. The level and the single-player flag are statics that the scene takes as
 * its input, so a test sets them before the load and the helper then runs one frame. Results are
 * read back through the managers' static handles, hierarchy paths and simulated clicks. Waits are
 * in simulated seconds and are matched to the one-second video ad and the five-second multiplayer
 * countdown.
 */
#include "scenes/race_scene.h"

#include <gtest/gtest.h>

#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/path_mover.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "race/check_trigger.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/page_log.h"
#include "race_pages/pause_page.h"
#include "scenes/build_list.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::scenes {
namespace {

class RaceSceneTest : public test::EngineFixture {
 protected:
  // Statics outlive a test's engine, so the shared state and the shield flag are reset here for
  // each test. The video duration of 1 is what lets the shield test wait just 1.2 seconds.
  RaceSceneTest() {
    engine().AddSubsystem<PrefStore>();
    Network::Of(engine()).settings().reachable = true;
    VideoAdNetwork::Of(engine()).Initialize("1234567");
    VideoAdNetwork::Of(engine()).settings().duration = 1;
    PublisherSdk::Install(engine());
    test::ResetSharedState();
    IngameManager::isShieldActivated = false;
    RegisterBuildList();
  }
  // The level must be stored before the load, because the scene is built from it. The single frame
  // lets first-frame work finish before a test looks at the result.
  void Load(int level) {
    LevelSelectionPage::CurrentLevel = level;
    SceneManager::LoadSceneImmediately(kRaceScene);
    Frames(1);
  }
  // Read through the static handle at each call, so checks after a second Load use the manager
  // that is current then.
  IngameManager* race() { return IngameManager::Obj.get(); }
  UIManager* ui() { return UIManager::Obj.get(); }
  // A missing object and a hidden one both give false. A negative check therefore does not show
  // that the path exists.
  static bool Shown(const char* path) {
    GameObject* g = GameObject::FindIncludingInactive(path);
    return g && g->activeInHierarchy();
  }
  // A player's click on a shown button of the race screen.
  static std::string Click(const std::string& path) { return UI::ClickButton("RaceCanvas/" + path, true); }
};

TEST_F(RaceSceneTest, BuildsTheRaceFromTheStaticParameters) {
  Load(5);
  ASSERT_TRUE(ui());
  ASSERT_TRUE(race());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Theme_1");
  EXPECT_EQ(race()->ALLBUSES.size(), 11u);
  EXPECT_FALSE(race()->ALLAIBUSES.empty());
  EXPECT_FALSE(race()->AllAiTraffic.empty());
  EXPECT_EQ(race()->AllLevels.size(), 15u);
  EXPECT_EQ(race()->SkyBox.size(), 3u);
  EXPECT_EQ(RenderSettings::skybox(), race()->SkyBox[1]);

  // The track of level 5 with its rules armed.
  ASSERT_TRUE(race()->_level);
  ASSERT_TRUE(race()->GameFinish);
  EXPECT_TRUE(race()->GameFinish->GetComponent<CheckTrigger>());
  // A tag with no objects passes this loop, so the rule is checked for those objects the loaded
  // level contains.
  for (const char* tag : {"FailCube", "Booster"})
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) EXPECT_TRUE(g->GetComponent<CheckTrigger>()) << tag;
  for (GameObject* zone : GameObject::FindGameObjectsWithTag("AI_CAR_TRIGGER")) {
    auto* rules = zone->GetComponent<CheckTrigger>();
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->AICar);
  }

  // The equipped bus at the start, tagged for the track rules, followed by the camera.
  GameObject* bus = race()->_player.get();
  ASSERT_TRUE(bus);
  EXPECT_EQ(bus->tag(), "Player");
  EXPECT_TRUE(bus->GetComponent<CheckTrigger>());
  // The half-unit tolerance leaves room for movement during the frame that Load runs.
  EXPECT_LT(glm::distance(bus->transform().position(), GameObject::Find("Player_posi")->transform().position()), 0.5f);
  EXPECT_EQ(race()->PlayerSpeed, bus->GetComponent<VehicleController>()->topSpeed());
  auto* cam = GameObject::FindWithTag("MainCamera")->GetComponent<FollowCamera>();
  EXPECT_EQ(cam->CurrentTarget(), bus);

  // Single player: the shield offer over the clock, pause button, no back button.
  EXPECT_TRUE(Shown("ShieldPopup"));
  EXPECT_TRUE(Shown("TimerPanel"));
  EXPECT_EQ(ui()->GameplayTimer->text, "02:10");
  EXPECT_TRUE(Shown("PauseBtn"));
  EXPECT_FALSE(Shown("BackBtn"));
  EXPECT_TRUE(Shown("DamageGauge"));
  EXPECT_FALSE(Shown("Help"));
  EXPECT_FALSE(Shown("CountDown"));
}

TEST_F(RaceSceneTest, RaceScreenButtonsReachTheirOperations) {
  Load(3);
  ASSERT_EQ(UI::ClickButton("RaceCanvas/ShieldPopup/WatchVideo", true), "");
  // 1.2 seconds outlast the one-second video. The offer closes once the video has been watched.
  Seconds(1.2f);
  EXPECT_FALSE(Shown("ShieldPopup"));
  ASSERT_EQ(Click("BoosterBtn"), "");
  EXPECT_TRUE(IngameManager::isShieldActivated);
  // The effect is looked up below the player, and activeSelf tests its own switch, whatever the
  // state of its parents.
  EXPECT_TRUE(race()->_player->transform().Find("ShieldEffect")->gameObject()->activeSelf());
  EXPECT_FALSE(Shown("BoosterBtn"));

  ASSERT_EQ(Click("PauseBtn"), "");
  EXPECT_EQ(PageLog::Of(engine()).opened().back(), "PausePage");
  EXPECT_TRUE(ui()->isGamePaused);
  ASSERT_EQ(UI::ClickButton("RacePages/PausePage/ContinueGame", true), "");
  EXPECT_FALSE(ui()->isGamePaused);

  ASSERT_EQ(Click("SteerBtn"), "");
  EXPECT_EQ(DrivingControls::Instance()->steeringMode(), 0);
  // The mode and the toggle's picture carry over to the next race.
  Load(3);
  EXPECT_EQ(DrivingControls::Instance()->steeringMode(), 0);
  EXPECT_EQ(ui()->Steer->picture, ui()->SteerImg);
  ASSERT_EQ(UI::ClickButton("RaceCanvas/ShieldPopup/Close", true), "");
  EXPECT_FALSE(Shown("ShieldPopup"));
  EXPECT_FALSE(ui()->isGamePaused);
}

TEST_F(RaceSceneTest, MultiplayerShowsTheBackButtonAndTheCountdown) {
  // Set before Load, since the mode decides which panels the scene shows.
  Menu::isSinglePlayer = false;
  Load(9);
  // Level 9 was asked for, yet the multiplayer race ends up on level 5 or lower: the scene
  // rewrites the static.
  EXPECT_LE(LevelSelectionPage::CurrentLevel, 5);
  ASSERT_TRUE(race()->_ai[0]);
  EXPECT_EQ(race()->_ai[0]->tag(), "AI");
  EXPECT_TRUE(Shown("BackBtn"));
  EXPECT_FALSE(Shown("PauseBtn"));
  EXPECT_FALSE(Shown("TimerPanel"));
  EXPECT_FALSE(Shown("DamageGauge"));
  EXPECT_TRUE(Shown("CountDown"));
  EXPECT_FALSE(Shown("Controlls"));
  auto* figure = GameObject::FindIncludingInactive("CountDown")->transform().Find("Seconds")->gameObject();
  EXPECT_EQ(figure->GetComponent<Text>()->text, "5");
  // The figure is the remaining time rounded up: after 1.1 seconds 3.9 remain and it reads 4,
  // after 4.7 seconds 0.3 remain and it reads 1. At 5.1 seconds the countdown is gone and the
  // controls appear.
  Seconds(1.1f);
  EXPECT_EQ(figure->GetComponent<Text>()->text, "4");
  Seconds(3.6f);
  EXPECT_EQ(figure->GetComponent<Text>()->text, "1");
  Seconds(0.4f);
  EXPECT_FALSE(Shown("CountDown"));
  EXPECT_TRUE(Shown("Controlls"));
  ASSERT_EQ(Click("BackBtn"), "");
  EXPECT_EQ(PageLog::Of(engine()).opened().back(), "IngamQuitPage");
}

}  // namespace
}  // namespace vt::scenes
