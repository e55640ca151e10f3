#pragma once
// The SDL driver of the input system: turns SDL's keyboard, mouse, touch and
// game-controller events into InputSystem's driver calls. Mouse and touch
// positions become screen positions with the origin at the bottom-left
// (y flipped against the window height); SDL's stick +Y (down) becomes the
// engine's +Y up; every attached controller feeds the one gamepad.
#include <SDL.h>

#include <map>
#include <optional>

#include "platform/input/input_system.h"
#include "platform/input/key_code.h"

namespace vt {

class SdlInputDriver {
 public:
  explicit SdlInputDriver(InputSystem& input) : input_(input) {}
  ~SdlInputDriver();
  SdlInputDriver(const SdlInputDriver&) = delete;
  SdlInputDriver& operator=(const SdlInputDriver&) = delete;

  // The window's size in the units of SDL's mouse positions.
  void SetWindowSize(int width, int height);
  // Opens the controllers attached before the first event (SDL's game
  // controller subsystem must be up).
  void OpenAttachedControllers();
  // Passes one event on; false when it is not an input event. Typed text
  // (SDL_TEXTINPUT) goes to InputSystem::TypeText, and every backspace press,
  // repeats included, as "\b".
  bool Handle(const SDL_Event& event);
  // Starts or stops SDL's text input to match InputSystem::textInputWanted;
  // call once a frame before the events are read.
  void SyncTextInput();

  static std::optional<KeyCode> KeyFromScancode(SDL_Scancode code);
  static std::optional<GamepadButton> ButtonFromSdl(Uint8 button);
  // -1..1 for sticks (+Y up when `flip`), 0..1 for triggers.
  static float StickValue(Sint16 raw, bool flip);
  static float TriggerValue(Sint16 raw);

 private:
  Vec2 Screen(float x, float y) const { return {x, height_ - y}; }
  int FingerIndex(SDL_FingerID id, bool create);
  void HandleController(const SDL_Event& e);

  InputSystem& input_;
  float width_ = 1280, height_ = 720;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 0;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace vt
