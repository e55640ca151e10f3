#pragma once
// Pictures drawn by code from shapes given as signed distances (in pixels:
// negative inside, positive outside). Each shape is laid over what is drawn
// already with its edge smoothed over one pixel, so the pictures stay crisp
// at any size the interface shows them. Used for portraits and menu icons.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/core/picture.h"
#include "platform/ui/color.h"

namespace vt::content {

namespace sdf {

inline float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// Close to the true distance for ellipses that are not too flat.
inline float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
  const Vec2 q = (p - c) / r;
  return (glm::length(q) - 1) * std::min(r.x, r.y);
}
// A box by centre and half size, its corners rounded by `round`.
inline float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(round);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - round;
}
// A stroke of width 2r from a to b, with round ends.
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
  return glm::length(p - (a + t * ab)) - r;
}
// A triangle (any winding).
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
// A ring of width 2 * halfWidth along the edge of a shape.
inline float Outline(float d, float halfWidth) { return std::abs(d) - halfWidth; }

}  // namespace sdf

class SdfPainter {
 public:
  // A transparent picture of `size` x `size` pixels. Shapes are given in
  // units of the picture: (0, 0) top-left, (1, 1) bottom-right.
  SdfPainter(std::string name, int size);

  // Lays `color` over every pixel where `shape(point)` (a distance in picture
  // units) is inside, blended by its alpha and the smoothed edge.
  template <class F>
  void Fill(const Color& color, F shape) {
    const float px = 1.f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        const Vec2 p{(x + 0.5f) * px, (y + 0.5f) * px};
        const float cover = std::clamp(0.5f - shape(p) / px, 0.f, 1.f);
        if (cover > 0) Blend(x, y, color, cover);
      }
  }
  // Fills with a colour that runs from `top` to `bottom` down the picture.
  template <class F>
  void FillGradient(const Color& top, const Color& bottom, F shape) {
    const float px = 1.f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
      const float t = (y + 0.5f) * px;
      const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                    top.a + (bottom.a - top.a) * t};
      for (int x = 0; x < size_; ++x) {
        const Vec2 p{(x + 0.5f) * px, t};
        const float cover = std::clamp(0.5f - shape(p) / px, 0.f, 1.f);
        if (cover > 0) Blend(x, y, c, cover);
      }
    }
  }
  // Lays `color` over the part of each pixel where `inside(point)` holds,
  // measured with 4x4 samples a pixel: for shapes known only by an inside test.
  template <class F>
  void FillInside(const Color& color, F inside) {
    ForCover(inside, [&](int x, int y, float cover) { Blend(x, y, color, cover); });
  }
  // Clears the part of each pixel where `inside(point)` holds (a cut-out).
  template <class F>
  void EraseInside(F inside) {
    ForCover(inside, [&](int x, int y, float cover) { Erase(x, y, cover); });
  }
  PicturePtr Done() { return pic_; }

 private:
  template <class F, class G>
  void ForCover(F inside, G apply) {
    constexpr int n = 4;
    const float px = 1.f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < n; ++sy)
          for (int sx = 0; sx < n; ++sx) hits += inside(Vec2{(x + (sx + 0.5f) / n) * px, (y + (sy + 0.5f) / n) * px});
        if (hits) apply(x, y, static_cast<float>(hits) / (n * n));
      }
  }
  void Blend(int x, int y, const Color& c, float cover);
  void Erase(int x, int y, float cover);

  std::shared_ptr<Picture> pic_;
  int size_;
};

// A colour made lighter (f > 1) or darker (f < 1), alpha kept.
inline Color Shade(const Color& c, float f) {
  return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}

}  // namespace vt::content
