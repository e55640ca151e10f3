#pragma once
// Keys, mouse buttons and gamepad controls, in the engine's own names.
#include <optional>
#include <string_view>

namespace vt {

// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Escape,  // also the phone's back button
  Return, Space, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash,
  Count  // not a key: the number of key codes
};
// clang-format on

// The enumerator's name ("Escape", "A", "Alpha1", "F12"); "None" for anything out of range.
std::string_view KeyCodeName(KeyCode key);
// Inverse of KeyCodeName, case-insensitive; nullopt for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// Mouse buttons by index, as Input::GetMouseButton takes them.
inline constexpr int kMouseLeft = 0;
inline constexpr int kMouseRight = 1;
inline constexpr int kMouseMiddle = 2;
inline constexpr int kMouseButtonCount = 5;

// One gamepad. Sticks run -1..1 with +X right and +Y up (pushed forward);
// triggers run 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftStick,
  RightStick,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

}  // namespace vt
