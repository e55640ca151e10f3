#pragma once
// The interface's event system. Each frame, after input, it turns presses and
// releases of the mouse's left button and of touches into widget events:
//   - a press lands on FindSelectableAt(point) (or on nothing);
//   - a release over the same widget clicks it (a Button's onClick, a Toggle
//     flips); a release elsewhere, or a canceled touch, does nothing;
//   - a press on a Slider sets its value, and dragging moves it;
// and it keeps which widget the mouse hovers and which ones are pressed, for
// the widgets' looks. Window pixels map to the canvas letterboxed.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas.h"

namespace vt {

class UISystem : public Subsystem {
 public:
  // The mouse's press, among touches' finger ids.
  static constexpr int kMousePointer = -1;

  struct Press {
    int pointerId = kMousePointer;
    Ref<GameObject> hit;         // the topmost raycast target when pressed
    Ref<GameObject> selectable;  // the widget the press went to, if any
    Vec2 startPosition{0};       // canvas pixels
    Vec2 position{0};
    bool over = false;  // the pointer is over `selectable` now
  };

  // The engine's interface system, added (with the input system) if missing.
  static UISystem& Install(Engine& engine);

  // After the input system.
  int Order() const override { return -100; }
  void BeginFrame() override;

  // The window the canvas is shown in, in pixels (default 1280x720).
  void SetWindowSize(Vec2 size);
  Vec2 windowSize() const { return viewport_.window; }
  const CanvasViewport& viewport() const { return viewport_; }

  // Full screen as the game wants it; a window applies it between frames
  // and reports the player's own switches back here.
  bool fullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on) { fullScreen_ = on; }
  // Set by a runner whose command line chose the mode.
  bool fullScreenFixed() const { return fullScreenFixed_; }
  void SetFullScreenFixed(bool fixed) { fullScreenFixed_ = fixed; }

  // Pointers that are down, with what they pressed.
  const std::vector<Press>& presses() const { return presses_; }
  // The widget under the mouse, when a mouse is over the window.
  GameObject* hovered() const { return hovered_.get(); }

 private:
  void PressAt(int pointer, Vec2 canvas);
  void MoveTo(int pointer, Vec2 canvas);
  void Release(int pointer, Vec2 canvas, bool canceled);
  Press* Find(int pointer);

  CanvasViewport viewport_ = CanvasViewport::For({kCanvasWidth, kCanvasHeight});
  std::vector<Press> presses_;
  Ref<GameObject> hovered_;
  bool fullScreen_ = false;
  bool fullScreenFixed_ = false;
};

}  // namespace vt
