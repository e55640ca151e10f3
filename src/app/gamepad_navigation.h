#pragma once
// Menu navigation with a gamepad or the keyboard, on every page: while the
// player is not driving (no driving controls shown, the game paused, or an
// ad on screen), the d-pad, the left stick or the arrow keys move a focus
// frame between the buttons and toggles that a press could reach, A or Enter
// presses the focused one, and B acts as the back key
// (Escape, which the keyboard has itself); Back is the back key while
// driving too.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt::app {

class GamepadNavigation final : public Component {
 public:
  // Keeps itself across scene loads, with its frame on a canvas over everything.
  static GamepadNavigation* Create();

  // The widget that A presses now, if any.
  GameObject* focused() const { return focused_.get(); }

  void Update() override;

 private:
  // The reachable widget nearest in `dir` (canvas, +y down) from the focus.
  GameObject* Step(Vec2 dir) const;
  void ShowFrame();

  Ref<GameObject> focused_;
  Ref<GameObject> frame_;
  bool stickHeld_ = false;
  bool backPending_ = false;
};

}  // namespace vt::app
