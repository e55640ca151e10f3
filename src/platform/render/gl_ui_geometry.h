#pragma once
// The interface's shapes as triangles: pure geometry from the widget state,
// in canvas pixels, for the OpenGL interface pass (and its tests).
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/color.h"

namespace vt {

class Image;
class UIRect;

struct UiVertex {
  Vec2 position{0};  // canvas pixels
  Vec2 uv{0};        // 0..1 across the picture, v down
  Color color = Color::White();
};

// A rectangle's frame on the canvas: the point at (u, v) in 0..1 across
// (u right, v down) is origin + u * across + v * down. Rotation and scale of
// the transform are in `across` and `down`.
struct RectFrame {
  Vec2 origin{0};
  Vec2 across{0};
  Vec2 down{0};
  Vec2 At(float u, float v) const { return origin + across * u + down * v; }
  static RectFrame Of(const UIRect& rect);
  // The part of this frame from (u0, v0) to (u1, v1).
  RectFrame Sub(float u0, float v0, float u1, float v1) const;
};

// The frame in which a picture of `pictureSize` is shown inside `frame`,
// keeping its proportions (centred), when preserveAspect asks for it.
RectFrame FitAspect(const RectFrame& frame, Vec2 pictureSize);

// Appends the triangles of `image` inside `frame`, coloured `color`
// (image colour × widget tint), clipped by its fill when it is a filled image.
void AppendImage(std::vector<UiVertex>& out, const RectFrame& frame, const Image& image, const Color& color);

// The radial fill's outline as a fan: the centre first, then boundary points
// of the unit square (u, v in 0..1) swept from the fill origin. Empty for an
// amount of 0.
std::vector<Vec2> RadialFillFan(float amount, int origin, bool clockwise);

// Canvas pixels covered by the triangles in `vertices` (for tests and stats).
float CoveredArea(const std::vector<UiVertex>& vertices);

}  // namespace vt
