/*
 * Converts between a rectangle's local space, where the pivot is the origin, and the canvas, using
 * the object's world matrix. The corners go outwards through the matrix, and bounds and centre
 * derive from them. Hit tests bring the point inwards instead, so a turned rectangle is tested as
 * an upright one.
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace vt {

std::array<Vec2, 4> UIRect::CanvasCorners() const {
  Rect r = LocalRect();
  glm::mat4 m = transform().localToWorldMatrix();
  auto at = [&](float x, float y) {
    Vec4 p = m * Vec4{x, y, 0, 1};
    return Vec2{p.x, p.y};
  };
  return {at(r.x, r.y), at(r.x + r.width, r.y), at(r.x + r.width, r.y + r.height), at(r.x, r.y + r.height)};
}

Rect UIRect::CanvasBounds() const {
  auto c = CanvasCorners();
  Vec2 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 UIRect::CanvasCenter() const {
  auto c = CanvasCorners();
  return (c[0] + c[2]) * 0.5f;
}

std::optional<Vec2> UIRect::CanvasToLocal(Vec2 p) const {
  // The rectangle lies in the transform's local z = 0 plane; invert the 2D part
  // of the transform (the canvas is flat, so z plays no part).
  glm::mat4 m = transform().localToWorldMatrix();
  glm::mat2 a{Vec2{m[0]}, Vec2{m[1]}};
  float det = glm::determinant(a);
  // Negated so that a NaN determinant is rejected along with a near-zero one.
  if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
  return glm::inverse(a) * (p - Vec2{m[3]});
}

bool UIRect::Contains(Vec2 p) const {
  auto local = CanvasToLocal(p);
  return local && LocalRect().Contains(*local);
}

void UIRect::PlaceAt(const Rect& r) {
  size = r.size();
  Vec3 pos = transform().position();
  // For {100, 50, 200, 80} and a centred pivot the position becomes (200, 90); z is kept.
  transform().setPosition({r.x + pivot.x * r.width, r.y + pivot.y * r.height, pos.z});
}

}  // namespace vt
