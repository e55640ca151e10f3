#pragma once
// The interface's canvas: a fixed 1280x720 reference area, origin top-left,
// +y down, in canvas pixels. UI objects place their rectangles (UIRect) by
// their transforms' world positions in canvas pixels. The window shows the
// canvas letterboxed: scaled uniformly to fit, centred, bars on the long sides.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt {

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

// Marks the root of a tree of UI objects. Only objects under an active,
// enabled Canvas are drawn and hit. A canvas inside another counts as part of
// the outer one.
class Canvas : public Component {
 public:
  // Among root canvases, higher draws on top; ties go by creation order.
  int sortingOrder = 0;
};

// Where the canvas sits in a window of a given size.
struct CanvasViewport {
  Vec2 window{kCanvasWidth, kCanvasHeight};
  float scale = 1;  // window pixels per canvas pixel
  Vec2 offset{0};   // window pixels from the window's top-left corner to the canvas's

  // A window of no area gets the unscaled canvas.
  static CanvasViewport For(Vec2 windowSize);
  // Screen positions as input reports them: window pixels, origin bottom-left, +y up.
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  static bool InsideCanvas(Vec2 canvas) {
    return canvas.x >= 0 && canvas.y >= 0 && canvas.x <= kCanvasWidth && canvas.y <= kCanvasHeight;
  }
};

}  // namespace vt
