/*
 * Feeds raw key, pointer, touch and gamepad changes into the input system and checks what game
 * code reads back through the static Input calls. Changes are queued as they come in and show only
 * after a frame has run, so a test feeds events, steps with Frames(1) and then reads. Down and up
 * edges hold for a single frame. The last tests need no fixture: one reads input with no system
 * installed, the other checks key names.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class InputTest : public test::EngineFixture {
 protected:
  // The base fixture is built before this initializer runs, so engine() is ready for Install.
  InputTest() : input(InputSystem::Install(engine())) {}
  InputSystem& input;
};

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
  input.KeyDown(KeyCode::Escape);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  input.KeyDown(KeyCode::Escape);  // a repeat while held is no new edge
  input.KeyUp(KeyCode::Escape);
  // The key was already held, so its release need not wait a frame as it does when the press is
  // new.
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::P));
}

TEST_F(InputTest, TapWithinOneFrameIsSpreadOverTwoFramesAndKeepsOrder) {
  input.KeyDown(KeyCode::Space);
  input.KeyUp(KeyCode::Space);
  input.PointerDown(kMouseLeft);
  // Applying both changes at once would leave the key up again with the press never seen, so the
  // release is held back one frame.
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  // The mouse press came after the release that had to wait, so it waits too.
  EXPECT_FALSE(Input::GetMouseButtonDown(kMouseLeft));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonDown(kMouseLeft));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButton(kMouseLeft));
  EXPECT_FALSE(Input::GetMouseButtonDown(kMouseLeft));
}

TEST_F(InputTest, TouchPhasesAdvanceAndEndedTouchesGoNextFrame) {
  input.TouchBegin(7, {100, 200});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // Both moves fold into one frame: the touch ends up at (130, 190), and its delta from last
  // frame's (100, 200) is (30, -10).
  input.TouchMove(7, {110, 200});
  input.TouchMove(7, {130, 190});
  input.TouchBegin(8, {500, 500});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(130, 190));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));  // against last frame, not the last move
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0));
  // The end event carries a position of its own, so the last frame still has a delta: 140 - 130 =
  // 10 in x.
  input.TouchEnd(7, {140, 190});
  input.TouchCancel(8);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);  // ended touches still read in their last frame
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 0));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);

  // A tap that begins and ends between two frames still shows Began, then Ended.
  input.TouchBegin(3, {10, 10});
  input.TouchEnd(3, {10, 10});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FirstFingerActsAsTheMouse) {
  input.TouchBegin(1, {50, 60});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(kMouseLeft));
  EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));
  EXPECT_TRUE(input.mouseFollowsTouch());
  input.TouchBegin(2, {400, 400});  // a second finger does not take the mouse
  input.TouchMove(1, {70, 60});
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), Vec2(70, 60));
  // The lift moves the mouse to its own position in the same frame as the button goes up.
  input.TouchEnd(1, {80, 60});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(kMouseLeft));
  EXPECT_EQ(Input::mousePosition(), Vec2(80, 60));
  // Finger 2 is still down but does not inherit the mouse once finger 1 has lifted, so the button
  // stays up and the position stays where finger 1 left it.
  input.TouchMove(2, {420, 400});
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButton(kMouseLeft));
  EXPECT_EQ(Input::mousePosition(), Vec2(80, 60));

  input.simulateMouseWithTouches = false;
  input.TouchBegin(5, {1, 1});
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButton(kMouseLeft));
}

TEST_F(InputTest, AxesCombineKeysDpadAndStick) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    float stickX, stickY;
    float horizontal, vertical;
  };
  // Keys and stick are not summed: the right arrow's 1 against a stick at -0.6 gives 1, not 0.4.
  // Opposite keys do cancel, and a stick at 0.1 falls in the dead zone and reads 0.
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0, 0},
      {"right arrow", {KeyCode::RightArrow}, 0, 0, 1, 0},
      {"A", {KeyCode::A}, 0, 0, -1, 0},
      {"left and right cancel", {KeyCode::LeftArrow, KeyCode::D}, 0, 0, 0, 0},
      {"W and down", {KeyCode::W}, 0, 0, 0, 1},
      {"S", {KeyCode::S}, 0, 0, 0, -1},
      {"stick", {}, 0.5f, -0.75f, 0.5f, -0.75f},
      {"stick in dead zone", {}, 0.1f, -0.1f, 0, 0},
      {"key beats a weaker stick", {KeyCode::RightArrow}, -0.6f, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (KeyCode k : c.keys) input.KeyDown(k);
    input.SetGamepadAxis(GamepadAxis::LeftX, c.stickX);
    input.SetGamepadAxis(GamepadAxis::LeftY, c.stickY);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
    // Lets go of this row's keys, and the frame after it applies that, so no key is still held
    // when the next row starts.
    input.ReleaseAll();
    Frames(1);
  }
  input.SetGamepadButton(GamepadButton::DpadLeft, true);
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);

  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  // An unknown axis reads 0 and is reported once per name, so a read repeated every frame does not
  // flood the log.
  EXPECT_EQ(log.Count("'Jump'"), 1);
}

TEST_F(InputTest, GamepadButtonsHaveEdgesAndDisconnectLetsGo) {
  input.SetGamepadButton(GamepadButton::A, true);
  input.SetGamepadAxis(GamepadAxis::RightTrigger, 0.7f);
  Frames(1);
  // SetGamepadConnected(true) was never called here; the pad reads as connected once it has sent
  // input.
  EXPECT_TRUE(Input::gamepadConnected());
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.7f);
  Frames(1);
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
  // Disconnecting releases what was held: the button gives a normal up edge and the trigger falls
  // back to 0, so game code waiting for a release still gets one.
  input.SetGamepadConnected(false);
  Frames(1);
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  input.KeyDown(KeyCode::LeftShift);
  input.PointerDown(kMouseRight);
  input.TouchBegin(4, {5, 5});
  Frames(1);
  input.ReleaseAll();
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetMouseButtonUp(kMouseRight));
  ASSERT_EQ(Input::touchCount(), 1);
  // Touches leave as Canceled, not Ended, so game code can tell a forced release from a finger
  // that was lifted.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::anyKey());
}

TEST(InputWithoutSystem, ReadsAsNothingPressed) {
  Engine engine;
  engine.log().SetStderr(false);
  LogCapture log;
  EXPECT_EQ(Input::touchCount(), 0);
  // An index past the last touch gives a touch with finger id -1 and a log message, so callers can
  // read it without a crash.
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
  EXPECT_TRUE(log.Contains("GetTouch(0)"));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST(KeyCodeNames, RoundTrip) {
  // Walks each value from 0 up to Count, so a key code added without a name of its own fails here:
  // two codes sharing a name could not both map back.
  for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
  }
  EXPECT_EQ(KeyCodeName(KeyCode::Escape), "Escape");
  EXPECT_EQ(KeyCodeName(KeyCode::F12), "F12");
  EXPECT_EQ(KeyCodeName(KeyCode::Slash), "Slash");
  // Lookup ignores case but takes no short forms; an unknown name gives nullopt.
  EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("Esc"), std::nullopt);
}

}  // namespace
}  // namespace vt
