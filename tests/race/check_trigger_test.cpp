/*
 * Checks what a race does when a vehicle enters a tagged zone or hits something: finishing,
 * failing, boosting, losing strength or setting off a scripted car. The earlier tests hand trigger
 * and collision events straight to the engine, and the last lets the physics produce them. Results
 * are read from the UI flags, the first-arrival statics, the player's strength and the log of
 * opened pages. The game mode and those flags are static, so a case sets the mode before it starts
 * its race.
 */
#include "race/check_trigger.h"

#include <gtest/gtest.h>

#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/path_mover.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_scene_fixture.h"

namespace vt {
namespace {

class CheckTriggerTest : public test::RaceSceneFixture {
 protected:
  // A track object with the rules, and a vehicle with a tag.
  GameObject* Zone(const std::string& tag) {
    // The zone gets no collider: the events are sent by hand, so its tag and the component are
    // enough. Each call makes a new object.
    GameObject* g = GameObject::Create(tag + "_zone");
    g->setTag(tag);
    g->AddComponent<CheckTrigger>();
    return g;
  }
  GameObject* Opponent() {
    GameObject* g = GameObject::Create("Opponent");
    g->setTag("AI");
    return g;
  }
  // Runs the rules without a physics step, so neither object has to move or overlap.
  void Enter(GameObject& zone, GameObject& vehicle) { engine().SendTriggerEnter(zone, vehicle); }
};

TEST_F(CheckTriggerTest, SinglePlayerFinishCompletesWithoutFirstFlags) {
  StartRunningRace(3);
  LogCapture log;
  GameObject* finish = Zone("Finish");
  Enter(*finish, *race()->_player);
  EXPECT_TRUE(log.Contains("Finish...Player"));
  EXPECT_TRUE(ui()->IsLevelComplete);
  EXPECT_FALSE(LevelCompletePage::IsPlayerFirst);
  EXPECT_FALSE(LevelCompletePage::IsAiFirst);
  // A traffic vehicle (tagged "AI") passing the finish holds traffic in every mode.
  Enter(*finish, *Opponent());
  EXPECT_TRUE(ui()->isAiReached);
  EXPECT_FALSE(LevelCompletePage::IsAiFirst);
}

TEST_F(CheckTriggerTest, MultiplayerFirstArrivalKeepsItsFlag) {
  // Must be set before StartRace, because the opponent in _ai[0] is created only for a multiplayer
  // race.
  Menu::isSinglePlayer = false;
  struct Case {
    bool opponentFirst;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opponentFirst ? "opponent first" : "player first");
    // Starting a new race clears the first-arrival flags. Without it the second case would still
    // see IsAiFirst from the first.
    StartRace(1);
    GameObject* finish = Zone("Finish");
    if (c.opponentFirst) {
      Enter(*finish, *race()->_ai[0]);
      EXPECT_TRUE(ui()->isAiReached);
      EXPECT_FALSE(ui()->IsLevelComplete);
      Enter(*finish, *race()->_player);
    } else {
      Enter(*finish, *race()->_player);
      Enter(*finish, *race()->_ai[0]);
      EXPECT_TRUE(ui()->isAiReached);
    }
    EXPECT_TRUE(ui()->IsLevelComplete);
    EXPECT_EQ(LevelCompletePage::IsAiFirst, c.opponentFirst);
    EXPECT_EQ(LevelCompletePage::IsPlayerFirst, !c.opponentFirst);
  }
}

TEST_F(CheckTriggerTest, BoosterFailZoneAndOtherPairs) {
  StartRunningRace(3);
  auto* controller = race()->_player->GetComponent<VehicleController>();
  // The controller sits on the vehicle's root, not on this child. A boost of 1 therefore shows
  // that the rule finds the vehicle from whichever part touched the zone.
  GameObject* part = GameObject::Create("Bumper", race()->_player.get());
  part->setTag("Player");
  Enter(*Zone("Booster"), *part);
  EXPECT_EQ(controller->boost(), 1);

  // Pairs with no rule change nothing.
  Enter(*Zone("Booster"), *Opponent());
  Enter(*Zone("FailCube"), *Opponent());
  Enter(*Zone("Obstacle"), *race()->_player);
  EXPECT_FALSE(ui()->IsLevelFail || ui()->IsLevelComplete || ui()->isAiReached);

  Enter(*Zone("FailCube"), *race()->_player);
  EXPECT_TRUE(ui()->IsLevelFail);
  EXPECT_EQ(pagesOpened().back(), "LevelFailPage");

  // After a win, a fail zone changes nothing.
  StartRunningRace(3);
  // The finish has to come first: it marks the level complete, and that is what makes the fail
  // zone after it do nothing.
  Enter(*Zone("Finish"), *race()->_player);
  Enter(*Zone("FailCube"), *race()->_player);
  EXPECT_FALSE(ui()->IsLevelFail);
  EXPECT_EQ(pagesOpened().back(), "LevelCompletePage");
}

TEST_F(CheckTriggerTest, CollisionsCostStrengthInSinglePlayerOnly) {
  struct Case {
    int level;
    bool single;
    bool shield;
    // Rows with the shield on need as many hits as those without, 10 on level 2 for instance, so
    // the shield does not soften collisions.
    int hitsToWreck;  // 0: never
  } cases[] = {{1, true, false, 10}, {2, true, false, 10}, {2, true, true, 10},
               {3, true, false, 5},  {15, true, true, 5},  {2, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.single ? "" : " multiplayer"));
    Menu::isSinglePlayer = c.single;
    StartRunningRace(c.level);
    // A multiplayer start replaces the requested level with a random one, so the case's level is
    // put back before the hits.
    if (!c.single) LevelSelectionPage::CurrentLevel = c.level;
    IngameManager::isShieldActivated = c.shield;
    Collision hit;
    hit.gameObject = race()->_level.get();
    int hits = 0;
    // The limit of 12 lies above the largest expected count of 10, so a late wreck shows as a
    // wrong count and the multiplayer case still ends.
    while (hits < 12 && !ResumePage::Obj->gameObject()->activeSelf()) {
      engine().SendCollisionEnter(*race()->_player, hit);
      ++hits;
      if (hits == 1 && c.single) {
        // The bar shows strength as a fraction of 100: on level 2 one hit costs 10, so it reads
        // 0.9.
        EXPECT_NEAR(race()->DamageBar->fillAmount(), 1 - CheckTrigger::CollisionDamage(c.level) / 100, 1e-5);
      }
    }
    if (c.hitsToWreck) {
      EXPECT_EQ(hits, c.hitsToWreck);
      EXPECT_EQ(race()->DamageAmount, 0);
      EXPECT_EQ(pages_.resume->Tittle->text, "REPAIR VEHICLE NOW !");
      // Further hits on a wreck do nothing more.
      engine().SendCollisionEnter(*race()->_player, hit);
      EXPECT_EQ(race()->DamageAmount, 0);
      EXPECT_EQ(pagesOpened().size(), 1u);
    } else {
      EXPECT_EQ(race()->DamageAmount, 100);
    }
    // The page count above must cover one case only, so the pages logged here are dropped before
    // the next.
    PageLog::Of(engine()).Clear();
  }
}

TEST_F(CheckTriggerTest, RealPhysicsCollisionAndAScriptedVehicleZoneThatFiresOnce) {
  StartRunningRace(2);
  GameObject* ground = GameObject::Create("Ground");
  // One unit thick and centred at -0.5, so its top face lies at y = 0.
  ground->AddComponent<BoxCollider>()->setSize({100, 1, 100});
  ground->transform().setPosition({0, -0.5f, 0});

  // The player's bus: a box body with the track rules, dropped onto the ground.
  GameObject& bus = *race()->_player;
  // The body is 2 high, so its underside starts at y = 1 and it drops one unit before it lands.
  bus.transform().setPosition({0, 2, 0});
  bus.AddComponent<BoxCollider>()->setSize({2, 2, 6});
  bus.AddComponent<Rigidbody>()->setMass(1000);
  Seconds(1);
  EXPECT_EQ(race()->DamageAmount, 90);  // one landing, one collision

  GameObject* car = GameObject::Create("AICar");
  auto* mover = car->AddComponent<PathMover>();
  mover->setPoints({{50, 0, 0}});
  GameObject* zone = GameObject::Create("Zone");
  zone->setTag("AI_CAR_TRIGGER");
  zone->transform().setPosition({0, 1, 20});
  auto* box = zone->AddComponent<BoxCollider>();
  // Centred at z = 20 and 4 deep, the zone spans z 18 to 22. The bus reaches 3 ahead of its centre
  // and starts near 0, so it begins well clear.
  box->setSize({10, 4, 4});
  box->setIsTrigger(true);
  zone->AddComponent<MeshRenderer>();
  zone->AddComponent<CheckTrigger>()->AICar = mover;
  LogCapture log;
  Frames(1);
  EXPECT_FALSE(zone->GetComponent<MeshRenderer>()->enabled());  // invisible in play

  auto* body = bus.GetComponent<Rigidbody>();
  body->setVelocity({0, 0, 15});
  Seconds(2.5f);
  EXPECT_GT(bus.transform().position().z, 24);
  EXPECT_EQ(log.Count("AI_CAR_TRIGGER...Player"), 1);
  EXPECT_TRUE(mover->IsMoving());
  // Switching its own collider off is how the zone keeps from firing again.
  EXPECT_FALSE(box->enabled());
  // Back through the zone: it stays off.
  bus.transform().setPosition({0, 1.1f, 10});
  // The bus restarts with its front at z = 13, short of the zone, and its underside 0.1 above the
  // ground. It needs a fresh push to cross again.
  body->setVelocity({0, 0, 15});
  Seconds(2);
  EXPECT_EQ(log.Count("AI_CAR_TRIGGER...Player"), 1);
}

}  // namespace
}  // namespace vt
