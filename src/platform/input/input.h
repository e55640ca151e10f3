#pragma once
// The engine's input facade, in the engine's own words, over the current
// engine's InputSystem. Without one, every query reads as "nothing pressed".
// Positions are screen pixels, origin bottom-left, +y up (see input_system.h).
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"

namespace vt {

struct Input {
  static int touchCount();
  // Touch i of this frame, 0 <= i < touchCount(); out of range: logged, a touch with fingerId -1.
  static Touch GetTouch(int i);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  // The text typed this frame (UTF-8, "\b" for each backspace); see InputSystem::TypeText.
  static const std::string& inputString();

  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mouseScrollDelta();

  // "Horizontal" or "Vertical", -1..1 (see InputSystem::GetAxis).
  static float GetAxis(std::string_view name);

  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis axis);
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  static bool GetGamepadButtonUp(GamepadButton button);
};

}  // namespace vt
