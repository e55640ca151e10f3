#pragma once
// The rectangle of a UI object, in canvas pixels (origin top-left, +y down).
//
// The rectangle has `size` and sits with its `pivot` point at the object's
// transform position; the transform's rotation and scale turn and scale it
// about that point (a scale tween on a page scales everything on it). A
// child's localPosition is therefore its offset from the parent's pivot
// point, scaled and turned with the parent.
#include <array>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt {

// An axis-aligned rectangle in canvas pixels; (x, y) is its top-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class UIRect : public Component {
 public:
  Vec2 size{100, 100};
  // (0, 0): the top-left corner sits at the position; (0.5, 0.5) the centre; (1, 1) the bottom-right.
  Vec2 pivot{0.5f, 0.5f};

  // The rectangle before the transform: the pivot point is (0, 0).
  Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  // The corners on the canvas: top-left, top-right, bottom-right, bottom-left.
  std::array<Vec2, 4> CanvasCorners() const;
  // The axis-aligned bounds of the corners.
  Rect CanvasBounds() const;
  Vec2 CanvasCenter() const;
  // A canvas point in the rectangle's local space; nullopt when the transform
  // collapses it (a scale of 0).
  std::optional<Vec2> CanvasToLocal(Vec2 canvasPoint) const;
  // Whether the point lies on the turned and scaled rectangle (edges included).
  bool Contains(Vec2 canvasPoint) const;
  // Sets the size and moves the object so that, with no scale or rotation
  // above it, the rectangle covers `canvasRect`.
  void PlaceAt(const Rect& canvasRect);
};

}  // namespace vt
