/*
 * Translates SDL events into calls on the InputSystem behind input_. Handle is the entry point: it
 * deals with text, keys, mouse and touch itself and hands controller events to HandleController,
 * while the static converters turn SDL codes and raw values into the engine's. Between events the
 * driver keeps the window size, the map from SDL finger ids to small indices, and the open
 * controllers by instance id. SetWindowSize has to follow the window, or touches and flipped y
 * values land in the wrong place.
 */
#include "platform/input/sdl_input_driver.h"

#include <algorithm>

namespace vt {

namespace {

// SDL counts buttons from 1 with the middle one second, so its codes can't serve as indices: its
// right button is 3 and becomes 1. The two extra buttons take 3 and 4, and an unknown one gives
// -1, which Handle drops.
int MouseButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

}  // namespace

// Each map entry holds one open handle, so one close per entry balances the opens. SDL's
// controller subsystem must still be up here.
SdlInputDriver::~SdlInputDriver() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

// A size of zero or less becomes 1, so both factors stay positive.
void SdlInputDriver::SetWindowSize(int width, int height) {
  width_ = static_cast<float>(std::max(width, 1));
  height_ = static_cast<float>(std::max(height, 1));
}

// Goes by the key's physical place, not the character the layout puts on it. The ranges rely on
// both enums listing these keys in the same unbroken order, so a new code inside A..Z,
// Alpha1..Alpha9 or F1..F12 would shift the keys after it. SDL_SCANCODE_C is 2 past SDL_SCANCODE_A
// and gives KeyCode::C.
std::optional<KeyCode> SdlInputDriver::KeyFromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    // SDL puts 0 after 9 while KeyCode has Alpha0 before Alpha1, so 0 can't join the range above.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_INSERT:
      return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
      return KeyCode::Home;
    case SDL_SCANCODE_END:
      return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS:
      return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
      return KeyCode::Equals;
    case SDL_SCANCODE_COMMA:
      return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD:
      return KeyCode::Period;
    case SDL_SCANCODE_SLASH:
      return KeyCode::Slash;
    default:
      return std::nullopt;
  }
}

// Mapped case by case rather than by cast, so neither enum's order matters. A button without a
// counterpart gives nullopt and HandleController ignores it.
std::optional<GamepadButton> SdlInputDriver::ButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

// Sint16 reaches -32768, which over 32767 is slightly below -1, hence the clamp. With flip, a
// stick pushed fully forward (raw -32768) clamps to -1 and comes out as 1.
float SdlInputDriver::StickValue(Sint16 raw, bool flip) {
  float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
  return flip ? -v : v;
}

float SdlInputDriver::TriggerValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.f, 0.f, 1.f); }

// Gives a finger an index that stays the same while it is down. Only the start of a touch passes
// create; otherwise an unknown finger gives -1 and the map is left alone. Indices aren't reused:
// the first touch gets 0, and after it lifts the next gets 1, even if SDL repeats the id.
int SdlInputDriver::FingerIndex(SDL_FingerID id, bool create) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int index = nextFinger_++;
  fingers_[id] = index;
  return index;
}

void SdlInputDriver::OpenAttachedControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Keyed by instance id because device indices shift as devices come and go, and removal events
    // carry the instance id.
    if (SDL_GameController* c = SDL_GameControllerOpen(i))
      controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
  }
  if (!controllers_.empty()) input_.SetGamepadConnected(true);
}

// Axis and button events aren't told apart by device, so two controllers write to the same
// controls in the order their events arrive.
void SdlInputDriver::HandleController(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event `which` is a device index, not an instance id, so the id has to be asked
      // for after opening.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // SDL counts the opens of a device, so this close undoes only the open just made and the
      // handle in the map stays usable.
      if (controllers_.count(id))
        SDL_GameControllerClose(c);  // already open (attached at start)
      else
        controllers_[id] = c;
      input_.SetGamepadConnected(true);
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it == controllers_.end()) return;
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
      // With two controllers attached, removing one leaves the gamepad connected.
      if (controllers_.empty()) input_.SetGamepadConnected(false);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Sint16 v = e.caxis.value;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          input_.SetGamepadAxis(GamepadAxis::LeftX, StickValue(v, false));
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          input_.SetGamepadAxis(GamepadAxis::LeftY, StickValue(v, true));
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          input_.SetGamepadAxis(GamepadAxis::RightX, StickValue(v, false));
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          input_.SetGamepadAxis(GamepadAxis::RightY, StickValue(v, true));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          input_.SetGamepadAxis(GamepadAxis::LeftTrigger, TriggerValue(v));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          input_.SetGamepadAxis(GamepadAxis::RightTrigger, TriggerValue(v));
          break;
        default:
          break;
      }
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = ButtonFromSdl(e.cbutton.button)) input_.SetGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    default:
      return;
  }
}

// Acts only when the wanted state and SDL's differ, so a call each frame doesn't restart text
// input that is already on.
void SdlInputDriver::SyncTextInput() {
  const bool on = SDL_IsTextInputActive() == SDL_TRUE;
  if (input_.textInputWanted() && !on) SDL_StartTextInput();
  if (!input_.textInputWanted() && on) SDL_StopTextInput();
}

// True means the event was of an input kind, not that it had an effect: an unmapped key or an
// unknown mouse button gives true as well.
bool SdlInputDriver::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_TEXTINPUT:
      input_.TypeText(e.text.text);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL sends no text event for backspace, so it is typed here, ahead of the repeat check so
      // that holding the key keeps sending it.
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) input_.TypeText("\b");
      if (e.key.repeat) return true;
      if (auto k = KeyFromScancode(e.key.keysym.scancode)) {
        if (e.type == SDL_KEYDOWN)
          input_.KeyDown(*k);
        else
          input_.KeyUp(*k);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      // Touches reach the input system as touches; it makes its own mouse of them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // SDL's y counts down from the top: in a window 720 high, 100 becomes 620.
      input_.PointerMove(Screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int b = MouseButtonIndex(e.button.button);
      if (b < 0) return true;
      // Moves first, so that the press or release happens at the event's own position even if no
      // motion event came before it.
      input_.PointerMove(Screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input_.PointerDown(b);
      else
        input_.PointerUp(b);
      return true;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      input_.PointerWheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      return true;
    case SDL_FINGERDOWN: {
      int id = FingerIndex(e.tfinger.fingerId, true);
      // Finger positions are fractions of the window, so they are scaled before the flip: at 1280
      // by 720, (0.5, 0.25) becomes (640, 180) and then (640, 540).
      input_.TouchBegin(id, Screen(e.tfinger.x * width_, e.tfinger.y * height_));
      return true;
    }
    case SDL_FINGERMOTION: {
      int id = FingerIndex(e.tfinger.fingerId, false);
      if (id >= 0) input_.TouchMove(id, Screen(e.tfinger.x * width_, e.tfinger.y * height_));
      return true;
    }
    case SDL_FINGERUP: {
      int id = FingerIndex(e.tfinger.fingerId, false);
      if (id >= 0) input_.TouchEnd(id, Screen(e.tfinger.x * width_, e.tfinger.y * height_));
      // Erased after the lookup, which needs the entry. A later touch with the same id then starts
      // as a new one.
      fingers_.erase(e.tfinger.fingerId);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        input_.PointerLeave();
        return true;
      }
      return false;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      HandleController(e);
      return true;
    default:
      return false;
  }
}

}  // namespace vt
