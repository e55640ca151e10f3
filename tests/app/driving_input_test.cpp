// The player's hands on the bus: keys, gamepad, and presses on the
// on-screen wheel and pedals reach the driving controls.
#include "app/driving_input.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"
#include "support/engine_fixture.h"

namespace vt::app {
namespace {

class DrivingInputTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    input = &InputSystem::Install(engine());
    UISystem::Install(engine());
    DrivingInput::Create();
    GameObject* canvas = GameObject::Create("RaceCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* controls = UI::CreateRect("Controlls", canvas, {0, 420, 1280, 300});
    GameObject* panel = UI::CreateRect("TouchPanel", controls, {0, 420, 1280, 300});
    wheel = UI::CreateRect("SteeringWheel", panel, {40, 440, 240, 240});
    wheel->AddComponent<Image>();
    UI::CreateRect("Brake", panel, {1000, 540, 110, 150})->AddComponent<Image>();
    UI::CreateRect("Gas", panel, {1140, 480, 100, 210})->AddComponent<Image>();
    UI::CreateRect("PauseBtn", canvas, {1176, 14, 88, 88})->AddComponent<Button>()->onClick.AddListener([this] {
      ++pauses;
    });
    dc = GameObject::Create("DrivingControls")->AddComponent<DrivingControls>();
    dc->setTouchPanel(panel);
    Frames(1);
  }
  // Canvas points are screen points here (a 1280x720 window), y flipped.
  void PointerAt(Vec2 canvas) { input->PointerMove({canvas.x, 720 - canvas.y}); }

  InputSystem* input = nullptr;
  DrivingControls* dc = nullptr;
  GameObject* wheel = nullptr;
  int pauses = 0;
};

TEST_F(DrivingInputTest, KeysAndGamepadDrive) {
  input->KeyDown(KeyCode::W);
  input->KeyDown(KeyCode::LeftArrow);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 1);
  EXPECT_FLOAT_EQ(dc->brake(), 0);
  // A held key ramps the steering in over a few frames, and the on-screen wheel turns with it.
  EXPECT_LT(dc->steer(), -0.05f);
  EXPECT_GT(dc->steer(), -0.3f);
  Frames(5);
  EXPECT_LT(dc->steer(), -0.4f);
  EXPECT_GT(dc->steer(), -0.9f);
  Frames(4);
  EXPECT_FLOAT_EQ(dc->steer(), -1);
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 360 - DrivingInput::kWheelLock, 0.1f);
  // Let go: back to the middle, a little faster than it came.
  input->KeyUp(KeyCode::LeftArrow);
  Frames(3);
  EXPECT_GT(dc->steer(), -0.6f);
  EXPECT_LT(dc->steer(), -0.3f);
  Frames(4);
  EXPECT_FLOAT_EQ(dc->steer(), 0);
  input->KeyUp(KeyCode::W);
  input->KeyDown(KeyCode::S);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 0);
  EXPECT_FLOAT_EQ(dc->brake(), 1);
  input->KeyUp(KeyCode::S);

  // The stick steers at once, and the wheel follows it too.
  input->SetGamepadAxis(GamepadAxis::RightTrigger, 0.6f);
  input->SetGamepadAxis(GamepadAxis::LeftX, 0.8f);
  Frames(1);
  EXPECT_NEAR(dc->throttle(), 0.6f, 1e-5f);
  EXPECT_FLOAT_EQ(dc->steer(), 0.8f);
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 0.8f * DrivingInput::kWheelLock, 0.1f);
  input->SetGamepadAxis(GamepadAxis::LeftX, 0);
  input->SetGamepadAxis(GamepadAxis::RightTrigger, 0);

  // P and Start press the pause button, as does the back key in a running race.
  input->KeyDown(KeyCode::P);
  Frames(1);
  input->SetGamepadButton(GamepadButton::Start, true);
  Frames(1);
  input->KeyDown(KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(pauses, 3);

  // A hidden panel drives nothing, and neither does a shown one in a hidden container.
  dc->ShowTouchPanel(false);
  input->KeyDown(KeyCode::W);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 0);
  dc->ShowTouchPanel(true);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 1);
  GameObject::Find("RaceCanvas/Controlls")->SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 0);
}

TEST_F(DrivingInputTest, PedalsAndWheelByPointer) {
  PointerAt({1190, 600});  // the gas pedal
  input->PointerDown(kMouseLeft);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 1);
  input->PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_FLOAT_EQ(dc->throttle(), 0);

  // Grab the wheel at its top and drag it a quarter turn clockwise.
  Vec2 centre{160, 560};
  PointerAt(centre + Vec2(0, -100));
  input->PointerDown(kMouseLeft);
  Frames(1);
  EXPECT_NEAR(dc->steer(), 0, 1e-5f);
  PointerAt(centre + Vec2(100, 0));
  Frames(1);
  EXPECT_NEAR(dc->steer(), 90 / DrivingInput::kWheelLock, 1e-3f);
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, 90, 0.1f);  // the picture turns with it
  PointerAt(centre + Vec2(0, 100));                                // on past full lock: held there
  Frames(1);
  PointerAt(centre + Vec2(-100, 0));
  Frames(1);
  EXPECT_FLOAT_EQ(dc->steer(), 1);
  // Let go: the wheel springs back to the middle.
  input->PointerUp(kMouseLeft);
  Frames(60);
  EXPECT_NEAR(dc->steer(), 0, 1e-5f);

  // Touch-button mode: the wheel's halves steer left and right.
  dc->SetSteeringMode(DrivingControls::kTouchButtons);
  input->TouchBegin(3, {100, 720 - 560});
  Frames(1);
  EXPECT_FLOAT_EQ(dc->steer(), -1);
  input->TouchEnd(3, {100, 720 - 560});
  input->TouchBegin(4, {220, 720 - 560});
  Frames(2);
  EXPECT_FLOAT_EQ(dc->steer(), 1);
}

}  // namespace
}  // namespace vt::app
