/*
 * Fits the fixed canvas into a window and converts points both ways, flipping y against the window
 * height because screen y runs up and canvas y down.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

namespace vt {

CanvasViewport CanvasViewport::For(Vec2 windowSize) {
  CanvasViewport v;
  if (windowSize.x <= 0 || windowSize.y <= 0) return v;
  v.window = windowSize;
  // A 1600x1200 window gives min(1.25, 1.67) = 1.25, a 1600x900 canvas and an offset of (0, 150).
  v.scale = std::min(windowSize.x / kCanvasWidth, windowSize.y / kCanvasHeight);
  v.offset = (windowSize - Vec2{kCanvasWidth, kCanvasHeight} * v.scale) * 0.5f;
  return v;
}

Vec2 CanvasViewport::ScreenToCanvas(Vec2 screen) const {
  Vec2 fromTopLeft{screen.x, window.y - screen.y};
  return (fromTopLeft - offset) / scale;
}

Vec2 CanvasViewport::CanvasToScreen(Vec2 canvas) const {
  Vec2 fromTopLeft = offset + canvas * scale;
  return {fromTopLeft.x, window.y - fromTopLeft.y};
}

}  // namespace vt
