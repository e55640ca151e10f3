/*
 * Turns widget rectangles and image fills into lists of triangles, three vertices each, without
 * calling OpenGL. A rectangle becomes a RectFrame, which may be narrowed to a picture's
 * proportions, and AppendImage adds to the caller's list the part that the fill leaves visible.
 * Shapes are worked out in the frame's 0..1 units and mapped to the canvas by At, so rotated or
 * scaled widgets need no special case.
 */
#include "platform/render/gl_ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace vt {

RectFrame RectFrame::Of(const UIRect& rect) {
  auto c = rect.CanvasCorners();  // top-left, top-right, bottom-right, bottom-left
  return {c[0], c[1] - c[0], c[3] - c[0]};
}

RectFrame RectFrame::Sub(float u0, float v0, float u1, float v1) const {
  // Nothing is clamped: values outside 0..1 give a frame that reaches past this one.
  return {At(u0, v0), across * (u1 - u0), down * (v1 - v0)};
}

RectFrame FitAspect(const RectFrame& frame, Vec2 pictureSize) {
  float w = glm::length(frame.across), h = glm::length(frame.down);
  if (w <= 0 || h <= 0 || pictureSize.x <= 0 || pictureSize.y <= 0) return frame;
  // A square picture in a 200 x 100 frame: want 1, have 2, so fw is 0.5 and the part from u 0.25
  // to 0.75 is kept, 100 x 100.
  float want = pictureSize.x / pictureSize.y, have = w / h;
  if (want > have) {
    float fh = have / want;  // fraction of the height used
    return frame.Sub(0, (1 - fh) / 2, 1, (1 + fh) / 2);
  }
  float fw = want / have;
  return frame.Sub((1 - fw) / 2, 0, (1 + fw) / 2, 1);
}

namespace {

void Quad(std::vector<UiVertex>& out, const RectFrame& f, float u0, float v0, float u1, float v1, const Color& c) {
  UiVertex a{f.At(u0, v0), {u0, v0}, c}, b{f.At(u1, v0), {u1, v0}, c};
  UiVertex d{f.At(u1, v1), {u1, v1}, c}, e{f.At(u0, v1), {u0, v1}, c};
  out.insert(out.end(), {a, b, d, a, d, e});
}

// Direction on screen (v down) at `deg` degrees clockwise from straight up.
Vec2 Direction(float deg) {
  float r = glm::radians(deg);
  return {std::sin(r), -std::cos(r)};
}

Vec2 OnSquare(float deg) {
  Vec2 d = Direction(deg);
  // Scaling the larger component to 0.5 moves the point from the circle to the square's edge: 45
  // degrees gives the corner (1, 0).
  float m = std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * (0.5f / m);
}

}  // namespace

std::vector<Vec2> RadialFillFan(float amount, int origin, bool clockwise) {
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0) return {};
  // Origins: 0 bottom, 1 right, 2 top, 3 left, as angles clockwise from up.
  static constexpr float kStart[4] = {180, 90, 0, 270};
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = 360 * amount * (clockwise ? 1 : -1);
  std::vector<Vec2> fan{{0.5f, 0.5f}, OnSquare(start)};
  // Corners of the square sit at 45 + 90k degrees: each one crossed is a vertex.
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> corners;
  // Both bounds are strict, so a sweep ending on a corner does not add it twice. Amount 0.25
  // clockwise from the top sweeps 0 to 90 and crosses only 45: centre, top middle, top-right
  // corner, right middle.
  for (float c = 45 - 720; c < hi; c += 90)
    if (c > lo) corners.push_back(c);
  if (!clockwise) std::reverse(corners.begin(), corners.end());
  for (float c : corners) fan.push_back(OnSquare(c));
  fan.push_back(OnSquare(start + sweep));
  return fan;
}

void AppendImage(std::vector<UiVertex>& out, const RectFrame& frame, const Image& image, const Color& color) {
  if (image.type != ImageType::Filled) {
    Quad(out, frame, 0, 0, 1, 1, color);
    return;
  }
  float f = image.fillAmount();
  if (f <= 0) return;
  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      // Texture coordinates equal the place in the frame, so a partial fill cuts the picture off
      // instead of squeezing it.
      if (image.fillOrigin == 1)
        Quad(out, frame, 1 - f, 0, 1, 1, color);
      else
        Quad(out, frame, 0, 0, f, 1, color);
      return;
    case FillMethod::Vertical:
      if (image.fillOrigin == 1)
        Quad(out, frame, 0, 0, 1, f, color);
      else
        Quad(out, frame, 0, 1 - f, 1, 1, color);
      return;
    case FillMethod::Radial360: {
      if (f >= 1) {
        Quad(out, frame, 0, 0, 1, 1, color);
        return;
      }
      auto fan = RadialFillFan(f, image.fillOrigin, image.fillClockwise);
      for (size_t i = 1; i + 1 < fan.size(); ++i) {
        for (Vec2 uv : {fan[0], fan[i], fan[i + 1]}) out.push_back({frame.At(uv.x, uv.y), uv, color});
      }
      return;
    }
  }
}

float CoveredArea(const std::vector<UiVertex>& v) {
  float area = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
    // The absolute value makes winding irrelevant; overlapping triangles are counted each time.
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

}  // namespace vt
