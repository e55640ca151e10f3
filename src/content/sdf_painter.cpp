/*
 * Works out the triangle distance and does the per-pixel work behind the painter's fill and erase
 * templates, which pass in a pixel and how much of it the shape covers.
 */
#include "content/sdf_painter.h"

#include <cstdint>

namespace vt::content {

float sdf::Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // The distance to the nearest edge, negative when inside all three.
  auto edge = [&](Vec2 e0, Vec2 e1) {
    const Vec2 e = e1 - e0, w = p - e0;
    const Vec2 q = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    return glm::dot(q, q);
  };
  const float d = std::sqrt(std::min({edge(a, b), edge(b, c), edge(c, a)}));
  auto side = [&](Vec2 e0, Vec2 e1) { return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x); };
  // Each sign tells which side of an edge p is on; accepting all non-negative or all non-positive
  // makes either winding work.
  const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
  const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

SdfPainter::SdfPainter(std::string name, int size) : pic_(std::make_shared<Picture>()), size_(size) {
  pic_->name = std::move(name);
  pic_->width = size;
  pic_->height = size;
  pic_->rgba.assign(static_cast<size_t>(size) * size * 4, 0);
}

void SdfPainter::Blend(int x, int y, const Color& c, float cover) {
  uint8_t* p = &pic_->rgba[(static_cast<size_t>(y) * size_ + x) * 4];
  const float a = c.a * cover;
  const float dstA = p[3] / 255.f;
  // Source-over with colours not premultiplied, hence the division by outA: over a clear pixel the
  // source colour is kept whole, while white at a = 0.5 over opaque black gives 128.
  const float outA = a + dstA * (1 - a);
  if (outA <= 0) return;
  auto mix = [&](uint8_t dst, float src) {
    const float v = (src * a + dst / 255.f * dstA * (1 - a)) / outA;
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  p[3] = static_cast<uint8_t>(std::clamp(outA, 0.f, 1.f) * 255.f + 0.5f);
}

void SdfPainter::Erase(int x, int y, float cover) {
  uint8_t& alpha = pic_->rgba[(static_cast<size_t>(y) * size_ + x) * 4 + 3];
  alpha = static_cast<uint8_t>(alpha * (1 - cover));
}

}  // namespace vt::content
