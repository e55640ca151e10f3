/*
 * Checks the vehicle hooks in a multiplayer race: which outcome flags hold which bus, which bus
 * the shield pushes and what the camera follows. Both tests start level 1 through the fixture,
 * write the game's flags directly and query the hooks at once. Each then destroys the manager
 * object its answers depend on and expects neutral ones.
 */
#include "race/race_hooks.h"

#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/level_fail_page.h"
#include "race_scene_fixture.h"

namespace vt {
namespace {

class RaceHooksTest : public test::RaceSceneFixture {};

TEST_F(RaceHooksTest, RaceStateFlagsHoldThePlayerAndTheOpponentAsTheTableSays) {
  Menu::isSinglePlayer = false;
  StartRace(1);
  Seconds(5.2f);  // past the countdown
  VehicleSystem& vehicles = VehicleSystem::Of(engine());
  GameObject& player = *race()->_player;
  GameObject& opponent = *race()->_ai[0];
  // The fixture's buses have no wheels, so a plain child object plays the part.
  GameObject* wheel = GameObject::Create("Wheel", &player);

  struct Case {
    const char* flag;
    bool UIManager::*member;
    bool timeUp;
    bool playerHeld;
    bool opponentHeld;
  } cases[] = {
      {"none", nullptr, false, false, false},
      {"isGamePaused", &UIManager::isGamePaused, false, true, true},
      {"IsLevelComplete", &UIManager::IsLevelComplete, false, true, true},
      {"IsLevelFail", &UIManager::IsLevelFail, false, true, true},
      {"isAiReached", &UIManager::isAiReached, false, false, true},
      {"isTimeUP", nullptr, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // Cleared on every row, so each expectation rests on one flag alone.
    ui()->isGamePaused = ui()->IsLevelComplete = ui()->IsLevelFail = ui()->isAiReached = false;
    if (c.member) ui()->*c.member = true;
    LevelFailPage::isTimeUP = c.timeUp;
    EXPECT_EQ(vehicles.Held(player), c.playerHeld);
    EXPECT_EQ(vehicles.Held(*wheel), c.playerHeld);  // a part of the bus is the bus
    EXPECT_EQ(vehicles.Held(opponent), c.opponentHeld);
  }

  // The holds apply only while the router exists.
  ui()->isGamePaused = true;
  // The pause flag just set would hold both buses, so the false answers below come from the
  // router's absence.
  GameObject::Destroy(ui()->gameObject());
  Frames(1);
  ASSERT_FALSE(UIManager::Obj);
  EXPECT_FALSE(vehicles.Held(player));
  EXPECT_FALSE(vehicles.Held(opponent));
}

TEST_F(RaceHooksTest, ShieldPushesOnlyThePlayersBusAndTheCameraFollowsIt) {
  Menu::isSinglePlayer = false;
  StartRace(1);
  VehicleHooks& hooks = VehicleHooks::Of(engine());
  auto& player = *race()->_player->GetComponent<VehicleController>();
  auto& opponent = *race()->_ai[0]->GetComponent<VehicleController>();
  // Yaw 90 turns the bus's forward from +z to +x, so the whole 100000 push should show up in x.
  race()->_player->transform().setEulerAngles({0, 90, 0});

  EXPECT_EQ(hooks.extraForce(player), Vec3(0));
  IngameManager::isShieldActivated = true;
  Vec3 push = hooks.extraForce(player);
  EXPECT_NEAR(push.x, 100000, 1);
  EXPECT_NEAR(push.y, 0, 1);
  EXPECT_NEAR(push.z, 0, 1);
  EXPECT_EQ(hooks.extraForce(opponent), Vec3(0));

  EXPECT_EQ(hooks.cameraTarget(), race()->_player.get());
  // The shield flag is still true, so the zero push below comes from the manager being gone.
  GameObject::Destroy(race()->gameObject());
  Frames(1);
  EXPECT_EQ(hooks.cameraTarget(), nullptr);
  EXPECT_EQ(hooks.extraForce(player), Vec3(0));
}

}  // namespace
}  // namespace vt
