// The SDL driver: SDL's events become the input system's state, with the
// y flip to a bottom-left origin and the stick's +Y up.
#include "platform/input/sdl_input_driver.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class SdlDriverTest : public test::EngineFixture {
 protected:
  // Members are initialized in the order they are declared, so input must stay above driver, which
  // is built from it. The window size has to be set before any mouse or finger event, since their
  // positions are worked out from it.
  SdlDriverTest() : input(InputSystem::Install(engine())), driver(input) { driver.SetWindowSize(1280, 720); }
  InputSystem& input;
  SdlInputDriver driver;

  // True means the event is of a kind the driver takes, not that it changed anything: a dropped
  // mouse event made from a touch still returns true.
  void Send(SDL_Event e) { EXPECT_TRUE(driver.Handle(e)); }
  static SDL_Event Key(Uint32 type, SDL_Scancode s, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = s;
    e.key.repeat = repeat;
    return e;
  }
  // Motion and button events use different members of the SDL_Event union, so the position has to
  // go into the one that matches the type.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as
  // pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
  }
};

// Scancodes name a key's place on the keyboard, not the letter the layout prints on it, so W stays
// in the same spot on other layouts.
TEST_F(SdlDriverTest, KeysByPlaceWithoutRepeats) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W, 1));  // auto-repeat: no new press
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_W));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));

  struct Case {
    SDL_Scancode sdl;
    KeyCode key;
  };
  // SDL numbers the digit 0 after 9, so 0, 1 and 9 cover both ends of that run. Several scancodes
  // may share one key: the back button reads as Escape and the keypad's Enter as Return.
  for (Case c :
       {Case{SDL_SCANCODE_A, KeyCode::A}, Case{SDL_SCANCODE_Z, KeyCode::Z}, Case{SDL_SCANCODE_0, KeyCode::Alpha0},
        Case{SDL_SCANCODE_1, KeyCode::Alpha1}, Case{SDL_SCANCODE_9, KeyCode::Alpha9},
        Case{SDL_SCANCODE_F12, KeyCode::F12}, Case{SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
        Case{SDL_SCANCODE_AC_BACK, KeyCode::Escape}, Case{SDL_SCANCODE_KP_ENTER, KeyCode::Return}})
    EXPECT_EQ(SdlInputDriver::KeyFromScancode(c.sdl), c.key) << SDL_GetScancodeName(c.sdl);
  EXPECT_FALSE(SdlInputDriver::KeyFromScancode(SDL_SCANCODE_CAPSLOCK).has_value());
}

TEST_F(SdlDriverTest, MouseIsFlippedToABottomLeftOrigin) {
  Send(Mouse(SDL_MOUSEMOTION, 100, 20));
  Frames(1);
  // 720 - 20 = 700; x is left as it is.
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 700));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 700));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(kMouseLeft));
  // The button event moves the mouse by itself, with no motion event before it: 720 - 700 = 20.
  EXPECT_EQ(Input::mousePosition(), Vec2(640, 20));
  Send(Mouse(SDL_MOUSEBUTTONUP, 640, 700));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(kMouseLeft));

  // A resized window flips against its new height.
  driver.SetWindowSize(800, 600);
  Send(Mouse(SDL_MOUSEMOTION, 10, 0));
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 600));
}

TEST_F(SdlDriverTest, TouchesAreTouchesNotMice) {
  Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  // SDL's mouse made of the same touch is dropped: the input system makes its own.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_TOUCH_MOUSEID));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // 0.25 * 1280 = 320 across; 0.25 * 720 = 180 down from the top, which is 540 up from the bottom.
  EXPECT_EQ(t.position, Vec2(320, 540));
  EXPECT_EQ(Input::mousePosition(), Vec2(320, 540));  // the first finger acts as the mouse

  Send(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(640, 360));
  // Moving down the screen gives a negative y: 360 - 540 = -180.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(320, -180));
  Send(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  // A finger that never went down is ignored.
  Send(Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlDriverTest, ControllerStickUpIsPlusAndTriggersRunZeroToOne) {
  // Sint16 reaches -32768 but only 32767, yet a full push either way has to read as exactly 1,
  // here for the flipped stick and for the trigger.
  Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));  // pushed forward: SDL's -Y
  Send(Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384));
  Send(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  Send(b);
  Frames(1);
  EXPECT_TRUE(Input::gamepadConnected());
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 1);
  EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 1);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Start));
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-6f);
  // Triggers have no negative side, so a value below 0 is clamped.
  EXPECT_EQ(SdlInputDriver::TriggerValue(-5), 0);
}

// A false return tells the caller that the event is not the driver's, so window and quit events
// can be handled elsewhere.
TEST_F(SdlDriverTest, OtherEventsAreNotInput) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_RESIZED;
  EXPECT_FALSE(driver.Handle(e));
  e.type = SDL_QUIT;
  EXPECT_FALSE(driver.Handle(e));
}

}  // namespace
}  // namespace vt
