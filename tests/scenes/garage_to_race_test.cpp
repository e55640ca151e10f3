// The garage's choices in the next race, and the showroom's bus: what the
// player equips is the bus the race builds and the wheel and pedals its
// controls wear; the showroom turns the equipped bus, or the browsed one in
// the garage's bus tab.
#include <gtest/gtest.h>

#include "menu/store_manager1.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/ingame_manager.h"
#include "race_pages/ui_control.h"
#include "scenes/build_list.h"
#include "scenes/menu_scene_garage.h"
#include "scenes/menu_showroom.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::scenes {
namespace {

// Loads a small scene made of the showroom and the garage pages only, with the game's own build
// list registered beside it, so a test can shop here and then go on into the real race scene.
class GarageToRaceTest : public test::EngineFixture {
 protected:
  GarageToRaceTest() {
    engine().AddSubsystem<PrefStore>();
    VideoAdNetwork::Of(engine()).Initialize("1234567");
    PublisherSdk::Install(engine());
    test::ResetSharedState();
    RegisterBuildList();
    // The builder runs when the scene is loaded, so showroom_ and pages_ are filled only after the
    // load in this constructor.
    SceneManager::AddToBuildList("Garage", [this] {
      GameObject* root = GameObject::Create("Garage");
      GameObject* canvas = GameObject::Create("MenuCanvas", root);
      canvas->AddComponent<Canvas>();
      showroom_ = BuildShowroom(root)->GetComponent<ShowroomTurntable>();
      pages_ = BuildMenuGaragePages(root, canvas);
    });
    SceneManager::LoadSceneImmediately("Garage");
    Frames(1);
  }
  int Shown() {
    // A frame passes before the reading, so that the showroom can follow the last press.
    Frames(1);
    return showroom_->shown();
  }
  MenuGaragePages pages_;
  // Points into the Garage scene; not to be relied on once another scene is loaded.
  ShowroomTurntable* showroom_ = nullptr;
};

TEST_F(GarageToRaceTest, TheShowroomTurnsTheEquippedBusOrTheBrowsedOne) {
  StoreManager1& g = *pages_.store;
  PlayerPrefs::SetInt("money", 100000);
  EXPECT_EQ(Shown(), 1);
  // Kept to show that the platform turns: the frames run by the later calls must have changed the
  // angle.
  const float yaw = showroom_->platform->transform().eulerAngles().y;
  pages_.pn_shop->SetActive(true);
  // From bus 1, two steps lead to bus 3, which is shown although it is not bought yet.
  g.Right();
  g.Right();
  EXPECT_EQ(Shown(), 3);
  EXPECT_NE(showroom_->platform->transform().eulerAngles().y, yaw);
  // Another tab or a closed garage: the equipped bus again.
  g.Btn_tapstore(StoreManager1::kPedal);
  EXPECT_EQ(Shown(), 1);
  g.Btn_tapstore(StoreManager1::kBus);
  // Buying and selecting are separate steps. After both, bus 3 stays in view with the garage
  // closed, because it is now the equipped one.
  g.Buy();
  g.Btn_Taptoselect();
  pages_.pn_shop->SetActive(false);
  EXPECT_EQ(Shown(), 3);
  int active = 0;
  // Counts active buses, since a showroom that forgot to hide the previous one could still report
  // the right number.
  for (const auto& b : showroom_->buses) active += b->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 1);
}

TEST_F(GarageToRaceTest, TheEquippedBusWheelAndPedalsAreTheNextRacesOwn) {
  StoreManager1& g = *pages_.store;
  PlayerPrefs::SetInt("money", 1000000);
  for (int i = 0; i < 3; ++i) g.Right();  // bus 4
  g.Buy();
  g.Btn_Taptoselect();
  g.Btn_tapstore(StoreManager1::kSteeringWheel);
  // A step left from the first wheel wraps round to the last.
  g.Left();  // wheel 10
  g.Buy();
  g.Btn_Taptoselect();
  g.Btn_tapstore(StoreManager1::kPedal);
  g.Right();
  g.Right();  // pedal 3
  g.Buy();
  g.Btn_Taptoselect();

  SceneManager::LoadSceneImmediately(kRaceScene);
  // Gives the race time to create its player before it is looked up.
  Frames(2);
  IngameManager* race = IngameManager::Obj.get();
  ASSERT_TRUE(race && race->_player);
  auto* bus = race->_player->GetComponent<VehicleController>();
  // The list counts from 0, so bus 4 is entry 3. The player's bus is matched to its template by
  // top speed.
  auto* tmpl = race->ALLBUSES[3]->GetComponent<VehicleController>();
  ASSERT_TRUE(bus && tmpl);
  EXPECT_EQ(bus->topSpeed(), tmpl->topSpeed());
  UI_Control* controls = UI_Control::Instance.get();
  ASSERT_TRUE(controls);
  EXPECT_EQ(controls->steeringwhell->picture->name, "steering_wheel_10");
  EXPECT_EQ(controls->gas->picture->name, "gas_pedal_3");
  EXPECT_EQ(controls->brake->picture->name, "brake_pedal_3");
}

}  // namespace
}  // namespace vt::scenes
