/*
 * Answers static input queries from the InputSystem of whichever engine is current at the moment
 * of the call. Nothing is cached between calls, so a change of engine takes effect with the next
 * query. When there is no engine or no input system, System() yields null and the queries fall
 * back to false, zero or an empty value.
 */
#include "platform/input/input.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace vt {
namespace {

const InputSystem* System() {
  Engine* e = Engine::Current();
  return e ? e->Get<InputSystem>() : nullptr;
}

}  // namespace

int Input::touchCount() {
  auto* s = System();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int i) {
  // With two touches, 0 and 1 pass and 2 is logged. Without an input system the count is 0, so no
  // index gets through and the System() call below cannot be null.
  if (i < 0 || i >= touchCount()) {
    Debug::LogError("Input.GetTouch(" + std::to_string(i) + ") with " + std::to_string(touchCount()) + " touches");
    return Touch{};
  }
  return System()->touches()[static_cast<size_t>(i)];
}

const std::string& Input::inputString() {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  auto* s = System();
  return s ? s->inputString() : none;
}

bool Input::GetKey(KeyCode k) {
  auto* s = System();
  // The range test comes before the call because InputSystem::GetKey indexes a bitset without
  // checking.
  return s && k < KeyCode::Count && s->GetKey(k);
}
bool Input::GetKeyDown(KeyCode k) {
  auto* s = System();
  // Reads false once TakeKeyDown has claimed the press for this frame.
  return s && k < KeyCode::Count && s->GetKeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
  auto* s = System();
  return s && k < KeyCode::Count && s->GetKeyUp(k);
}
bool Input::anyKey() {
  auto* s = System();
  // Counts mouse buttons as well as keys, but not gamepad buttons.
  return s && s->anyKey();
}
bool Input::anyKeyDown() {
  auto* s = System();
  return s && s->anyKeyDown();
}

Vec2 Input::mousePosition() {
  auto* s = System();
  return s ? s->mousePosition() : Vec2{0};
}
bool Input::GetMouseButton(int b) {
  auto* s = System();
  // No range test is needed here: InputSystem runs the number through ValidButton itself.
  return s && s->GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  auto* s = System();
  return s && s->GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = System();
  return s && s->GetMouseButtonUp(b);
}
Vec2 Input::mouseScrollDelta() {
  auto* s = System();
  return s ? s->mouseScrollDelta() : Vec2{0};
}

float Input::GetAxis(std::string_view name) {
  auto* s = System();
  return s ? s->GetAxis(name) : 0.f;
}

bool Input::gamepadConnected() {
  auto* s = System();
  return s && s->gamepadConnected();
}
float Input::GetGamepadAxis(GamepadAxis a) {
  auto* s = System();
  // An axis out of range already reads 0 inside InputSystem.
  return s ? s->GetGamepadAxis(a) : 0.f;
}
bool Input::GetGamepadButton(GamepadButton b) {
  auto* s = System();
  return s && b < GamepadButton::Count && s->GetGamepadButton(b);
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  auto* s = System();
  return s && b < GamepadButton::Count && s->GetGamepadButtonDown(b);
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
  auto* s = System();
  return s && b < GamepadButton::Count && s->GetGamepadButtonUp(b);
}

}  // namespace vt
