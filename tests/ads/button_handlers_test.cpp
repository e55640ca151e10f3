/*
 * Checks that two buttons open the leaderboard and the achievements on the local game services.
 * The subsystems come first, then the ad manager and the play services controller on one object,
 * and the buttons with their handlers last.
 */
#include "ads/button_handlers.h"

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/gameservices/local_game_services.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "startup/play_services_controller.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class GameServicesButtonsTest : public test::EngineFixture {};

TEST_F(GameServicesButtonsTest, EachButtonOpensItsScreenThroughTheAdManagerOnceItsFirstFrameHasRun) {
  engine().AddSubsystem<PrefStore>();
  InputSystem::Install(engine());
  UISystem::Install(engine());
  LocalGameServices& gs = LocalGameServices::Install(engine());
  GameObject* services = GameObject::Create("AdManager");
  services->AddComponent<AdManager>();
  services->AddComponent<PlayServicesController>();
  Button* lb = UI::CreateRect("ShowLB", nullptr, {0, 0, 80, 80})->AddComponent<Button>();
  lb->gameObject()->AddComponent<ShowLBHandler>();
  // Placed 100 along with a width of 80, so that the buttons do not overlap.
  Button* ach = UI::CreateRect("ShowAch", nullptr, {100, 0, 80, 80})->AddComponent<Button>();
  ach->gameObject()->AddComponent<ShowAchHandler>();
  // Adding the handler does not connect it yet; the listener arrives with the first frame, so a
  // click before that would open nothing.
  EXPECT_EQ(lb->onClick.listenerCount(), 0);
  Frames(1);
  EXPECT_EQ(UI::ClickButton(*lb), "");
  EXPECT_EQ(gs.showing(), LocalGameServices::Screen::Leaderboard);
  EXPECT_EQ(UI::ClickButton(*ach), "");
  EXPECT_EQ(gs.showing(), LocalGameServices::Screen::Achievements);
}

}  // namespace
}  // namespace vt
