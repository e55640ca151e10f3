/*
 * Draws pictures pixel by pixel in code. Icons and game tiles go through Painter, which takes
 * inside tests and applies them in call order, so a later shape covers or cuts the earlier ones;
 * Rounded and Gradient fill the pixel bytes themselves. Get and Rounded keep each result in a map
 * that lives as long as the program and hand out the same picture again, while GameTile and
 * Gradient build a new one on each call.
 */
#include "content/menu_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "content/sdf_painter.h"

namespace vt::menu_icons {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The icons' shapes are inside tests in a unit square (0..1, +y down), white
// unless told otherwise; `erase` cuts the shape out of what is drawn.
class Painter {
 public:
  Painter(std::string name, int size) : sdf_(std::move(name), size) {}

  // Takes any callable on (x, y). Calls that erase pass {} as the colour, an all-zero array that
  // the erasing branch doesn't read.
  template <class F>
  void Shape(F inside, std::array<unsigned char, 4> color = {255, 255, 255, 255}, bool erase = false) {
    auto test = [&](Vec2 p) { return inside(p.x, p.y); };
    if (erase)
      sdf_.EraseInside(test);
    else
      sdf_.FillInside(Color{color[0] / 255.f, color[1] / 255.f, color[2] / 255.f, color[3] / 255.f}, test);
  }
  PicturePtr Done() { return sdf_.Done(); }

 private:
  content::SdfPainter sdf_;
};

// Like the shape makers below, this returns a test that holds its own copy of the numbers, so it
// can outlive the call.
auto Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; };
}
// The band lies inside r: with r 0.36 and w 0.09 it covers distances 0.27 to 0.36.
auto Ring(float cx, float cy, float r, float w) {
  return [=](float x, float y) {
    const float d = std::hypot(x - cx, y - cy);
    return d <= r && d >= r - w;
  };
}
// Measures from the nearest point of the box shrunk by the radius, which rounds the corners. The
// radius must not exceed half the shorter side, or the clamp limits would cross. With radius 0 an
// inside point is its own nearest point, and the tiny allowance absorbs rounding.
auto Box(float x0, float y0, float x1, float y1, float radius = 0) {
  return [=](float x, float y) {
    const float cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && std::hypot(x - cx, y - cy) <= radius + 1e-6f;
  };
}
// A thick line with round ends; w is the full width. The two ends must differ, since the squared
// length is a divisor.
auto Segment(float ax, float ay, float bx, float by, float w) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    // The point's place along the line, 0 at a and 1 at b. Clamping it makes points beyond an end
    // measure to that end.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= w * 0.5f;
  };
}
// A closed polygon, even-odd.
auto Polygon(std::vector<std::pair<float, float>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool in = false;
    // Starting j at the last point closes the outline without repeating the first point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      // An edge counts only if its ends lie on different sides of y. That skips level edges too,
      // so yj - yi is never zero in the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}
// Ten corners, one every 36 degrees, alternating between the outer and inner radius. The first
// angle is -90 degrees, which points up because y grows downwards.
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? inner : outer;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return pts;
}

// The order of the shapes within a case is part of the drawing: an erase cuts only what is already
// there, and a fill after it stays whole.
void DrawIcon(Painter& p, Icon icon) {
  switch (icon) {
    case Icon::Flag:
      p.Shape(Box(0.18f, 0.1f, 0.25f, 0.92f, 0.02f));
      // The cloth is cut into 4 columns of 0.15 and 3 rows of 0.1433. Cells with an odd row plus
      // column are erased, six of the twelve.
      p.Shape(Box(0.25f, 0.12f, 0.85f, 0.55f, 0.02f));
      // The chequers.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
          if ((r + c) % 2)
            p.Shape(Box(0.25f + c * 0.15f, 0.12f + r * 0.1433f, 0.4f + c * 0.15f, 0.2633f + r * 0.1433f), {}, true);
      break;
    case Icon::Stopwatch:
      p.Shape(Ring(0.5f, 0.56f, 0.36f, 0.09f));
      p.Shape(Box(0.42f, 0.06f, 0.58f, 0.14f, 0.02f));
      p.Shape(Box(0.47f, 0.12f, 0.53f, 0.22f));
      // Both hands start at the centre of the ring, (0.5, 0.56), so the three must move together.
      p.Shape(Segment(0.5f, 0.56f, 0.5f, 0.34f, 0.07f));
      p.Shape(Segment(0.5f, 0.56f, 0.66f, 0.62f, 0.07f));
      break;
    case Icon::Versus:
      p.Shape(Circle(0.3f, 0.33f, 0.14f));
      p.Shape(Box(0.1f, 0.52f, 0.5f, 0.9f, 0.14f));
      p.Shape(Circle(0.7f, 0.33f, 0.14f));
      p.Shape(Box(0.5f, 0.52f, 0.9f, 0.9f, 0.14f));
      // The two bodies touch at x = 0.5, and this cut parts them.
      p.Shape(Segment(0.5f, 0.5f, 0.5f, 0.95f, 0.05f), {}, true);
      break;
    case Icon::Bus:
      p.Shape(Box(0.06f, 0.2f, 0.94f, 0.74f, 0.08f));
      // Windows are 0.16 wide with gaps of 0.04; the last spans 0.72 to 0.88.
      for (int w = 0; w < 4; ++w) p.Shape(Box(0.12f + w * 0.2f, 0.28f, 0.28f + w * 0.2f, 0.46f, 0.02f), {}, true);
      p.Shape(Box(0.06f, 0.56f, 0.94f, 0.6f), {}, true);
      // The wells are cut before the wheels are filled. The radii 0.12 and 0.09 leave a clear rim
      // of 0.03 around each wheel.
      p.Shape(Circle(0.27f, 0.76f, 0.12f), {}, true);
      p.Shape(Circle(0.73f, 0.76f, 0.12f), {}, true);
      p.Shape(Circle(0.27f, 0.76f, 0.09f));
      p.Shape(Circle(0.73f, 0.76f, 0.09f));
      break;
    case Icon::Gear: {
      p.Shape(Circle(0.5f, 0.5f, 0.3f));
      for (int t = 0; t < 8; ++t) {
        const float a = t * kPi / 4;
        // Each tooth is a spoke from the centre. Its round end adds half the width, 0.07, so it
        // reaches 0.49 from the centre and stays inside the square.
        p.Shape(Segment(0.5f, 0.5f, 0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a), 0.14f));
      }
      // Cut last, or the spokes would fill the hole again.
      p.Shape(Circle(0.5f, 0.5f, 0.13f), {}, true);
      break;
    }
    case Icon::Lock:
      p.Shape(Ring(0.5f, 0.4f, 0.22f, 0.08f));
      // Leaves only the arch of the ring. It has to run before the body is drawn, as it clears
      // everything from y = 0.42 down.
      p.Shape(Box(0.0f, 0.42f, 1.f, 1.f), {}, true);
      // The legs continue the arch: the ring spans x from 0.28 to 0.72 and is 0.08 thick, which
      // gives 0.28 to 0.36 and 0.64 to 0.72.
      p.Shape(Box(0.28f, 0.38f, 0.36f, 0.5f));
      p.Shape(Box(0.64f, 0.38f, 0.72f, 0.5f));
      p.Shape(Box(0.18f, 0.46f, 0.82f, 0.92f, 0.06f));
      p.Shape(Circle(0.5f, 0.64f, 0.06f), {}, true);
      p.Shape(Box(0.475f, 0.64f, 0.525f, 0.8f), {}, true);
      break;
    case Icon::Star:
      // The centre sits below the middle because a star reaches further up than down: its tip is
      // at 0.08 and its lowest points at about 0.91, so the margins nearly match.
      p.Shape(Polygon(StarPoints(0.5f, 0.54f, 0.46f, 0.2f)));
      break;
    case Icon::ArrowLeft:
      p.Shape(Polygon({{0.68f, 0.1f}, {0.78f, 0.2f}, {0.48f, 0.5f}, {0.78f, 0.8f}, {0.68f, 0.9f}, {0.28f, 0.5f}}));
      break;
    case Icon::ArrowRight:
      // The left arrow's outline with each x replaced by 1 - x; change both together.
      p.Shape(Polygon({{0.32f, 0.1f}, {0.22f, 0.2f}, {0.52f, 0.5f}, {0.22f, 0.8f}, {0.32f, 0.9f}, {0.72f, 0.5f}}));
      break;
    case Icon::Back:
      p.Shape(Polygon({{0.1f, 0.5f},
                       {0.45f, 0.15f},
                       {0.45f, 0.38f},
                       {0.9f, 0.38f},
                       {0.9f, 0.62f},
                       {0.45f, 0.62f},
                       {0.45f, 0.85f}}));
      break;
    case Icon::Coin:
      // The only icon with colours of its own; the others are plain white.
      p.Shape(Circle(0.5f, 0.5f, 0.46f), {255, 200, 40, 255});
      p.Shape(Ring(0.5f, 0.5f, 0.36f, 0.05f), {205, 140, 20, 255});
      p.Shape(Box(0.44f, 0.26f, 0.56f, 0.74f, 0.04f), {205, 140, 20, 255});
      break;
    case Icon::Play:
      p.Shape(Polygon({{0.25f, 0.12f}, {0.85f, 0.5f}, {0.25f, 0.88f}}));
      break;
    case Icon::Medal:
      p.Shape(Polygon({{0.28f, 0.05f}, {0.44f, 0.05f}, {0.58f, 0.42f}, {0.42f, 0.42f}}));
      p.Shape(Polygon({{0.72f, 0.05f}, {0.56f, 0.05f}, {0.42f, 0.42f}, {0.58f, 0.42f}}));
      // The disc starts at y = 0.34 and so covers the lower ends of the ribbons, which stop at
      // 0.42.
      p.Shape(Circle(0.5f, 0.64f, 0.3f));
      p.Shape(Polygon(StarPoints(0.5f, 0.65f, 0.18f, 0.08f)), {}, true);
      break;
    case Icon::Video:
      p.Shape(Box(0.08f, 0.24f, 0.68f, 0.76f, 0.08f));
      p.Shape(Polygon({{0.7f, 0.5f}, {0.94f, 0.28f}, {0.94f, 0.72f}}));
      p.Shape(Polygon({{0.3f, 0.36f}, {0.5f, 0.5f}, {0.3f, 0.64f}}), {}, true);
      break;
    case Icon::Power:
      p.Shape(Ring(0.5f, 0.54f, 0.36f, 0.1f));
      // Opens the ring at the top before the stroke is drawn. The gap is 0.24 wide and the stroke
      // 0.1, leaving 0.07 clear on each side.
      p.Shape(Box(0.38f, 0.f, 0.62f, 0.5f), {}, true);
      p.Shape(Segment(0.5f, 0.1f, 0.5f, 0.5f, 0.1f));
      break;
    case Icon::Globe:
      p.Shape(Ring(0.5f, 0.5f, 0.42f, 0.07f));
      p.Shape([](float x, float y) {
        // Scaling by the half axes puts the edge of the ellipse at distance 1. The band from 0.72
        // to 1 is about 0.05 thick at the sides and 0.12 at the top and bottom.
        const float dx = (x - 0.5f) / 0.18f, dy = (y - 0.5f) / 0.42f;
        const float d = std::sqrt(dx * dx + dy * dy);
        return d <= 1 && d >= 0.72f;
      });
      p.Shape(Segment(0.1f, 0.5f, 0.9f, 0.5f, 0.06f));
      p.Shape(Segment(0.18f, 0.3f, 0.82f, 0.3f, 0.05f));
      p.Shape(Segment(0.18f, 0.7f, 0.82f, 0.7f, 0.05f));
      break;
    case Icon::Podium:
      p.Shape(Box(0.36f, 0.34f, 0.64f, 0.9f, 0.04f));
      p.Shape(Box(0.06f, 0.54f, 0.34f, 0.9f, 0.04f));
      p.Shape(Box(0.66f, 0.64f, 0.94f, 0.9f, 0.04f));
      p.Shape(Polygon(StarPoints(0.5f, 0.17f, 0.14f, 0.06f)));
      break;
    case Icon::Gift:
      p.Shape(Box(0.14f, 0.46f, 0.86f, 0.92f, 0.04f));
      p.Shape(Box(0.08f, 0.3f, 0.92f, 0.46f, 0.04f));
      p.Shape(Box(0.45f, 0.3f, 0.55f, 0.92f), {}, true);
      // Parts the box from its lid, which ends at y = 0.46.
      p.Shape(Box(0.14f, 0.46f, 0.86f, 0.5f), {}, true);
      p.Shape(Ring(0.38f, 0.2f, 0.12f, 0.05f));
      p.Shape(Ring(0.62f, 0.2f, 0.12f, 0.05f));
      break;
    case Icon::Share:
      p.Shape(Segment(0.28f, 0.5f, 0.72f, 0.22f, 0.07f));
      p.Shape(Segment(0.28f, 0.5f, 0.72f, 0.78f, 0.07f));
      p.Shape(Circle(0.28f, 0.5f, 0.14f));
      p.Shape(Circle(0.72f, 0.22f, 0.14f));
      p.Shape(Circle(0.72f, 0.78f, 0.14f));
      break;
    case Icon::Facebook:
      // A lower-case f: the hook over the stem, then the stem and the bar.
      p.Shape(Ring(0.66f, 0.36f, 0.24f, 0.15f));
      // Together with the next cut this keeps the upper left of the ring and a short piece right
      // of its top, up to x = 0.76. The ring's left side spans 0.42 to 0.57, exactly the width of
      // the stem.
      p.Shape(Box(0.f, 0.36f, 1.f, 1.f), {}, true);
      p.Shape(Box(0.76f, 0.f, 1.f, 0.36f), {}, true);
      p.Shape(Box(0.42f, 0.34f, 0.57f, 0.92f));
      p.Shape(Box(0.3f, 0.46f, 0.76f, 0.58f));
      break;
    case Icon::Youtube:
      p.Shape(Box(0.06f, 0.2f, 0.94f, 0.8f, 0.16f));
      p.Shape(Polygon({{0.4f, 0.34f}, {0.66f, 0.5f}, {0.4f, 0.66f}}), {}, true);
      break;
    case Icon::Twitter:
      // A small bird: body, head, beak, wing and tail.
      p.Shape(Circle(0.46f, 0.58f, 0.26f));
      p.Shape(Circle(0.66f, 0.36f, 0.14f));
      p.Shape(Polygon({{0.76f, 0.28f}, {0.94f, 0.26f}, {0.8f, 0.4f}}));
      p.Shape(Polygon({{0.22f, 0.5f}, {0.06f, 0.36f}, {0.2f, 0.66f}}));
      p.Shape(Polygon({{0.3f, 0.62f}, {0.08f, 0.84f}, {0.42f, 0.78f}}));
      p.Shape(Circle(0.69f, 0.34f, 0.03f), {}, true);
      break;
    case Icon::Instagram:
      // A camera: a rounded outline, the lens and the flash.
      p.Shape(Box(0.1f, 0.1f, 0.9f, 0.9f, 0.24f));
      // The inner box is inset by 0.08 and its radius is smaller by the same 0.08, so the outline
      // keeps its width round the corners. The lens and flash must follow this cut.
      p.Shape(Box(0.18f, 0.18f, 0.82f, 0.82f, 0.16f), {}, true);
      p.Shape(Ring(0.5f, 0.5f, 0.2f, 0.08f));
      p.Shape(Circle(0.7f, 0.3f, 0.05f));
      break;
  }
}

}  // namespace

// The picture's name uses the enum's number, so reordering Icon renames pictures, and sizes of one
// icon share a name.
PicturePtr Get(Icon icon, int size) {
  static std::map<std::pair<int, int>, PicturePtr> cache;
  auto key = std::make_pair(static_cast<int>(icon), size);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Painter p("icon_" + std::to_string(static_cast<int>(icon)), size);
  DrawIcon(p, icon);
  return cache[key] = p.Done();
}

PicturePtr GameTile(int game, int size) {
  static const std::array<std::array<unsigned char, 4>, 3> kTiles = {
      {{236, 84, 60, 255}, {60, 150, 230, 255}, {90, 190, 90, 255}}};
  // Must come before kTiles is indexed; -1 draws tile 0 and 7 draws tile 2.
  game = std::clamp(game, 0, 2);
  Painter p("more_game_" + std::to_string(game + 1), size);
  p.Shape(Box(0.02f, 0.02f, 0.98f, 0.98f, 0.2f), kTiles[static_cast<size_t>(game)]);
  // Laid down before the car, plane or goal, so those lie on top of it.
  p.Shape(Box(0.02f, 0.55f, 0.98f, 0.98f, 0.2f), {0, 0, 0, 50});
  switch (game) {
    case 0:  // a car on a road
      p.Shape(Box(0.18f, 0.42f, 0.82f, 0.64f, 0.08f));
      p.Shape(Box(0.3f, 0.28f, 0.66f, 0.46f, 0.08f));
      p.Shape(Circle(0.32f, 0.66f, 0.08f), {40, 40, 50, 255});
      p.Shape(Circle(0.68f, 0.66f, 0.08f), {40, 40, 50, 255});
      break;
    case 1:  // a plane
      p.Shape(Polygon({{0.5f, 0.12f},
                       {0.56f, 0.4f},
                       {0.9f, 0.56f},
                       {0.56f, 0.56f},
                       {0.54f, 0.78f},
                       {0.64f, 0.88f},
                       {0.36f, 0.88f},
                       {0.46f, 0.78f},
                       {0.44f, 0.56f},
                       {0.1f, 0.56f},
                       {0.44f, 0.4f}}));
      break;
    default:  // a ball and a goal
      p.Shape(Box(0.16f, 0.22f, 0.84f, 0.3f));
      p.Shape(Box(0.16f, 0.22f, 0.24f, 0.56f));
      p.Shape(Box(0.76f, 0.22f, 0.84f, 0.56f));
      p.Shape(Circle(0.5f, 0.66f, 0.16f));
      p.Shape(Polygon(StarPoints(0.5f, 0.66f, 0.08f, 0.04f)), {40, 40, 50, 255});
      break;
  }
  return p.Done();
}

// Width and height must be at least twice the radius, or the clamp limits below would cross.
PicturePtr Rounded(int width, int height, int radius) {
  static std::map<std::array<int, 3>, PicturePtr> cache;
  const std::array<int, 3> key = {width, height, radius};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto pic = std::make_shared<Picture>();
  pic->name = "rounded_" + std::to_string(width) + "x" + std::to_string(height);
  pic->width = width;
  pic->height = height;
  pic->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  const float r = static_cast<float>(radius);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Coverage of the rounded corner by distance, one pixel of smoothing.
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float cx = std::clamp(fx, r, width - r), cy = std::clamp(fy, r, height - r);
      // A pixel centre exactly on the arc gets 0.5, half a pixel further in 1, half a pixel
      // further out 0. Radius 0 needs its own case, because the formula would give 0.5 everywhere.
      const float cover = r <= 0 ? 1.f : std::clamp(r - std::hypot(fx - cx, fy - cy) + 0.5f, 0.f, 1.f);
      // Skipped pixels keep the clear zeros from the assign above.
      if (cover <= 0) continue;
      const float t = static_cast<float>(y) / std::max(1, height - 1);
      // With a height of 101, rows 0 to 7 are full white, rows 91 to 100 are at 0.78, and those
      // between fade from about 0.94 to 0.89.
      const float shade = t < 0.08f ? 1.f : t > 0.9f ? 0.78f : 0.94f - 0.06f * t;
      uint8_t* p = &pic->rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(255 * shade);
      p[3] = static_cast<uint8_t>(std::lround(255 * cover));
    }
  return cache[key] = pic;
}

PicturePtr Gradient(const char* name, int width, int height, const unsigned char top[4],
                    const unsigned char bottom[4]) {
  auto pic = std::make_shared<Picture>();
  pic->name = name;
  pic->width = width;
  pic->height = height;
  pic->rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // The first row is exactly `top` and the last exactly `bottom`; a single row is `top`. From 0
    // to 255 over three rows, the middle one is 127.5, rounded to 128.
    const float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 4; ++k)
        pic->rgba[(static_cast<size_t>(y) * width + x) * 4 + k] =
            static_cast<uint8_t>(std::lround(top[k] + (bottom[k] - top[k]) * t));
  }
  return pic;
}

}  // namespace vt::menu_icons
