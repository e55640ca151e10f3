// The menu scene's effects where a player meets them: the garage turns and
// zooms its bus on the camera rig (and gives it back to the menu's framing
// on leaving), the play buttons shine and the coins spin.
#include <gtest/gtest.h>

#include "content/shine_shader.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/web_view_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "race/camera_movement_handler.h"
#include "race/scene_effects.h"
#include "scenes/menu_scene.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::scenes {
namespace {

// Runs the real menu scene with its camera rig. Splash and Theme_1 are registered as empty scenes,
// so their names exist in the build list without building anything.
class MenuEffectsTest : public test::EngineFixture {
 protected:
  MenuEffectsTest() {
    engine().AddSubsystem<PrefStore>();
    PublisherSdk::Install(engine());
    WebViewDesktop::Install(engine());
    test::ResetSharedState();
    SceneManager::AddToBuildList("Splash", [] {});
    SceneManager::AddToBuildList("Menu", [] { BuildMenuScene(); });
    SceneManager::AddToBuildList("Theme_1", [] {});
    // Must be stored before the load: without the key the menu treats this as a first visit and
    // does not open on the main menu.
    PlayerPrefs::SetString("isFirstTime", "true");
    SceneManager::LoadSceneImmediately("Menu");
    Frames(1);
    // The rig belongs to the menu scene, so it can be fetched only after the load.
    rig = CameraMovementHandler::Instance();
  }
  static std::string Click(const std::string& path) { return UI::ClickButton("Menu/MenuCanvas/" + path, true); }
  float Yaw() const { return rig->transform().eulerAngles().y; }

  CameraMovementHandler* rig = nullptr;
};

TEST_F(MenuEffectsTest, TheGarageTurnsAndZoomsTheBusAndTheMenuGetsItsViewBack) {
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(Camera::main()->gameObject(), rig->_cameraObj.get()) << "the menu's camera sits on the rig";
  // The starting view, compared exactly on the main menu and again, within a tolerance, after the
  // garage is closed.
  const Quat home = rig->transform().rotation();
  auto& in = InputSystem::Install(engine());
  // Drags from x = 640 to 840 in ten steps of 20, one frame each, so the rig sees a movement
  // spread over frames and not a single jump. The height stays at 360.
  auto drag = [&] {
    in.TouchBegin(1, {640, 360});
    Frames(1);
    for (int k = 1; k <= 10; ++k) {
      in.TouchMove(1, {640.f + 20 * k, 360});
      Frames(1);
    }
    in.TouchEnd(1, {840, 360});
    Frames(1);
  };
  // On the main menu the rig stands still: presses there are for the buttons.
  EXPECT_EQ(rig->CameraMode, CAMERA_MODE::Static);
  drag();
  // Exact equality: the same drag that turns the bus later must not move the rig at all here.
  EXPECT_EQ(rig->transform().rotation(), home);

  ASSERT_EQ(Click("MainMenu/pn_menu/Open_Shop"), "");
  Frames(1);
  EXPECT_EQ(rig->CameraMode, CAMERA_MODE::FreeHand);
  // The title drops in with its label on it.
  Seconds(1);
  const Rect ribbon = GameObject::Find("Menu/MenuCanvas/pn_shop/TitleRibbon")->GetComponent<UIRect>()->CanvasBounds();
  const Rect label =
      GameObject::Find("Menu/MenuCanvas/pn_shop/TitleRibbon/Title")->GetComponent<UIRect>()->CanvasBounds();
  EXPECT_FLOAT_EQ(ribbon.y, 96);
  EXPECT_FLOAT_EQ(label.y, ribbon.y);
  drag();
  EXPECT_GT(std::abs(Yaw()), 15.f) << "a drag across the garage turns the bus";
  // The pad's right stick turns it too.
  const float yaw = Yaw();
  in.SetGamepadAxis(GamepadAxis::RightX, 1);
  Frames(5);
  // The stick keeps its value until it is set again. Left at 1 it would go on turning the rig
  // through the steps below.
  in.SetGamepadAxis(GamepadAxis::RightX, 0);
  Frames(1);
  EXPECT_GT(std::abs(Yaw() - yaw), 2.f);
  in.PointerWheel({0, 2});
  Frames(1);
  // 40 is the menu's field of view; a smaller one means closer.
  EXPECT_LT(Camera::main()->fieldOfView(), 40.f) << "the wheel zooms in";

  ASSERT_EQ(Click("pn_shop/Back"), "");
  // The way back is gradual, so the view is compared after three seconds. The absolute value of
  // the dot product treats a quaternion and its negative as the same turn.
  Seconds(3);
  EXPECT_EQ(rig->CameraMode, CAMERA_MODE::Static);
  EXPECT_NEAR(Camera::main()->fieldOfView(), 40, 0.1f);
  EXPECT_GT(std::abs(glm::dot(rig->transform().rotation(), home)), 0.9999f) << "back at the menu's framing";
}

TEST_F(MenuEffectsTest, ThePlayButtonsShineAndTheCoinsSpin) {
  for (const char* name : {"SinglePlayer", "TimeTrail", "MultiPlayer"}) {
    GameObject* b = GameObject::Find(std::string("Menu/MenuCanvas/MainMenu/pn_menu/") + name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_NE(b->GetComponent<Shining>(), nullptr) << name;
    const auto& m = b->GetComponent<Image>()->material;
    // Stops here on a missing material, which the next lines dereference.
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(m->shader(), content::ShineShader());
    EXPECT_GT(m->GetFloat("_Width"), 0) << name;
  }
  GameObject* coin = GameObject::Find("Menu/MenuCanvas/CoinBar/Coins/CoinIcon");
  ASSERT_NE(coin, nullptr);
  const float before = coin->transform().eulerAngles().y;
  Seconds(0.25f);
  // More than 20 degrees in a quarter of a second, so the coin must turn at over 80 degrees per
  // second on average.
  EXPECT_GT(std::abs(coin->transform().eulerAngles().y - before), 20.f);
}

}  // namespace
}  // namespace vt::scenes
