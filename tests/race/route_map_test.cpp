// The multiplayer progress strip: markers at the fraction of straight-line
// distance covered, unclamped; removed in single-player races.
#include "race/route_map.h"

#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "race/ingame_manager.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

class RouteMapTest : public EngineFixture {
 protected:
  RouteMapTest() {
    GameObject* managers = GameObject::Create("Managers");
    managers->SetActive(false);
    race_ = managers->AddComponent<IngameManager>();
    IngameManager::Obj = race_;
    canvas_ = GameObject::Create("RaceCanvas");
    canvas_->AddComponent<Canvas>();
    finish_ = GameObject::Create("Finish");
    finish_->setTag("Finish");
    finish_->transform().setPosition({0, 0, 1000});
  }
  ~RouteMapTest() override { Menu::isSinglePlayer = true; }

  GameObject* Vehicle(const char* name, const Vec3& at) {
    GameObject* g = GameObject::Create(name);
    g->transform().setPosition(at);
    return g;
  }
  // Where a marker stands between the marks: 0 on the start mark, 1 on the finish mark.
  static float Fraction(const RouteMap& map, const Ref<GameObject>& marker) {
    float x0 = map.Bar_Start->transform().position().x, x1 = map.Bar_Finish->transform().position().x;
    return (marker->transform().position().x - x0) / (x1 - x0);
  }

  IngameManager* race_ = nullptr;
  GameObject* canvas_ = nullptr;
  GameObject* finish_ = nullptr;
};

TEST_F(RouteMapTest, SinglePlayerRemovesTheStrip) {
  Menu::isSinglePlayer = true;
  RouteMap* map = BuildRouteMap(canvas_);
  Frames(30);
  EXPECT_FALSE(map->gameObject()->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("Player_Car_Map"), nullptr);
}

TEST_F(RouteMapTest, MarkersStandAtTheFractionOfStraightLineDistanceUnclamped) {
  Menu::isSinglePlayer = false;
  GameObject* player = Vehicle("Bus", {0, 0, 0});
  GameObject* ai = Vehicle("AIBus", {600, 0, 1000});  // 600 from the finish, off to the side
  race_->_player = player;
  race_->_ai[0] = ai;
  RouteMap* map = BuildRouteMap(canvas_);
  ASSERT_TRUE(map->gameObject()->activeInHierarchy());
  const float markerY = map->Bar_Player_Car->transform().position().y;
  Frames(6);
  EXPECT_EQ(map->Player_TotalDis, 0) << "taken 0.2 s in";
  Frames(10);
  EXPECT_FLOAT_EQ(map->Player_TotalDis, 1000);
  EXPECT_FLOAT_EQ(map->Aicar_1_TotalDis, 600);
  EXPECT_EQ(map->GameFinish.get(), finish_);

  struct Case {
    Vec3 player, ai;
    float playerFraction, aiFraction;
  } cases[] = {
      {{0, 0, 500}, {300, 0, 1000}, 0.5f, 0.5f},      // halfway, in straight-line distance
      {{0, 0, -250}, {900, 0, 1000}, -0.25f, -0.5f},  // rolled back behind the start: before the start mark
      {{0, 0, 1000}, {0, 0, 1000}, 1, 1},             // at the finish: on the finish mark
      {{800, 0, 1000}, {480, 0, 1000}, 0.2f, 0.2f},   // sideways counts as the straight line says
  };
  for (const Case& c : cases) {
    player->transform().setPosition(c.player);
    ai->transform().setPosition(c.ai);
    Frames(1);
    EXPECT_NEAR(Fraction(*map, map->Bar_Player_Car), c.playerFraction, 1e-4f);
    EXPECT_NEAR(Fraction(*map, map->Bar_AI_car_1), c.aiFraction, 1e-4f);
    EXPECT_FLOAT_EQ(map->Bar_Player_Car->transform().position().y, markerY) << "only x moves";
  }
  EXPECT_FLOAT_EQ(map->Player_TotalDis, 1000) << "never retaken";
}

TEST_F(RouteMapTest, WithoutTheOpponentTheMarkersStay) {
  Menu::isSinglePlayer = false;
  race_->_player = Vehicle("Bus", {0, 0, 0});
  RouteMap* map = BuildRouteMap(canvas_);
  const float x = map->Bar_Player_Car->transform().position().x;
  Seconds(0.5f);
  race_->_player->transform().setPosition({0, 0, 500});
  Frames(3);
  EXPECT_EQ(map->Aicar_1_TotalDis, 0);
  EXPECT_FLOAT_EQ(map->Bar_Player_Car->transform().position().x, x);
}

}  // namespace
}  // namespace vt::test
