// Menu navigation with a gamepad: the focus moves between reachable
// buttons by direction, A presses, B is the back key.
#include "app/gamepad_navigation.h"

#include <gtest/gtest.h>

#include "app/pad_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace vt::app {
namespace {

class GamepadNavigationTest : public test::PadFixture {
 protected:
  void SetUp() override {
    InstallPad();
    GameObject* canvas = GameObject::Create("Menu");
    canvas->AddComponent<Canvas>();
    //  [Left] [Middle] [Right]
    //         [Below]
    for (auto [name, rect] :
         {std::pair{"Left", Rect{100, 300, 200, 80}}, std::pair{"Middle", Rect{540, 300, 200, 80}},
          std::pair{"Right", Rect{980, 300, 200, 80}}, std::pair{"Below", Rect{540, 500, 200, 80}}}) {
      GameObject* o = UI::CreateRect(name, canvas, rect);
      o->AddComponent<Image>();
      o->AddComponent<Button>()->onClick.AddListener([this, n = std::string(name)] { clicks += n + ";"; });
    }
    input->SetGamepadConnected(true);
    Frames(1);
  }
  std::string clicks;
};

TEST_F(GamepadNavigationTest, DirectionsMoveTheFocusAndAPresses) {
  EXPECT_EQ(Focus(), "");
  Press(GamepadButton::DpadRight);  // the first move takes the widget nearest the centre
  EXPECT_EQ(Focus(), "Middle");
  Press(GamepadButton::DpadRight);
  EXPECT_EQ(Focus(), "Right");
  Press(GamepadButton::DpadRight);  // nothing further: the focus stays
  EXPECT_EQ(Focus(), "Right");
  Press(GamepadButton::DpadDown);
  EXPECT_EQ(Focus(), "Below");
  Press(GamepadButton::DpadUp);
  EXPECT_EQ(Focus(), "Middle");
  // The stick steps once per push.
  input->SetGamepadAxis(GamepadAxis::LeftX, -0.9f);
  Frames(3);
  input->SetGamepadAxis(GamepadAxis::LeftX, 0);
  Frames(1);
  EXPECT_EQ(Focus(), "Left");
  Press(GamepadButton::A);
  EXPECT_EQ(clicks, "Left;");
  EXPECT_TRUE(GameObject::Find("GamepadFocus/Frame")->activeInHierarchy());
}

TEST_F(GamepadNavigationTest, CoveredButtonsAreSkippedAndBIsTheBackKey) {
  // A popup over the middle and the one below it.
  GameObject* popup = GameObject::Create("Popup");
  popup->AddComponent<Canvas>()->sortingOrder = 5;
  UI::CreateRect("Blocker", popup, {400, 250, 480, 400})->AddComponent<Image>();
  Frames(1);
  Press(GamepadButton::DpadLeft);
  EXPECT_NE(Focus(), "Middle");
  EXPECT_NE(Focus(), "Below");
  Press(GamepadButton::DpadRight);
  EXPECT_EQ(Focus(), "Right");  // past the covered middle

  input->SetGamepadButton(GamepadButton::B, true);
  Frames(1);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frames(2);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

  // Unplugged: the keyboard goes on from the same focus.
  input->SetGamepadConnected(false);
  Frames(1);
  EXPECT_EQ(Focus(), "Right");
  EXPECT_TRUE(GameObject::Find("GamepadFocus/Frame"));
}

TEST_F(GamepadNavigationTest, ArrowKeysMoveTheFocusAndEnterPresses) {
  input->SetGamepadConnected(false);
  Tap(KeyCode::DownArrow);  // the first move: the widget nearest the centre
  EXPECT_EQ(Focus(), "Middle");
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focus(), "Below");
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Focus(), "Left");
  EXPECT_TRUE(GameObject::Find("GamepadFocus/Frame"));
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, "Left;");
  // A focused widget whose page closes loses the focus.
  GameObject::Find("Menu/Left")->SetActive(false);
  Frames(1);
  EXPECT_EQ(Focus(), "");
  EXPECT_FALSE(GameObject::Find("GamepadFocus/Frame"));
}

TEST_F(GamepadNavigationTest, EnterInAFieldBeingTypedIntoEndsTheTyping) {
  GameObject* o = UI::CreateRect("Field", GameObject::Find("Menu"), {540, 120, 200, 80});
  o->AddComponent<Image>();
  auto* field = o->AddComponent<InputField>();
  input->SetGamepadConnected(false);
  Tap(KeyCode::UpArrow);  // the middle button first, then the field above it
  Tap(KeyCode::UpArrow);
  ASSERT_EQ(Focus(), "Field");
  Tap(KeyCode::Return);
  EXPECT_TRUE(field->isFocused());
  input->TypeText("Ann");
  Frames(1);
  Tap(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "Ann");
}

}  // namespace
}  // namespace vt::app
