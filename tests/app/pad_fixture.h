#pragma once
// Pages driven by keys and a gamepad in a test: the input, the interface and
// the focus navigation installed on the fixture's fresh engine.
#include <string>

#include "app/gamepad_navigation.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt::test {

class PadFixture : public EngineFixture {
 protected:
  void InstallPad() {
    input = &InputSystem::Install(engine());
    UISystem::Install(engine());
    nav = app::GamepadNavigation::Create();
  }
  // A pad button pressed for a frame, then released for `framesAfter`.
  void Press(GamepadButton b, int framesAfter = 1) {
    input->SetGamepadButton(b, true);
    Frames(1);
    input->SetGamepadButton(b, false);
    Frames(framesAfter);
  }
  // A key pressed and released over two frames.
  void Tap(KeyCode k) {
    input->KeyDown(k);
    Frames(1);
    input->KeyUp(k);
    Frames(1);
  }
  std::string Focus() const { return nav->focused() ? nav->focused()->name() : ""; }

  InputSystem* input = nullptr;
  app::GamepadNavigation* nav = nullptr;
};

}  // namespace vt::test
