/*
 * Builds the control pictures from geometry instead of image files. Each public function clamps
 * its item number where it takes one, then hands Drawn a name, a size and a paint function, which
 * runs when the picture's draw callback is called. Painting goes through PixelCanvas::Fill, which
 * tests pixel centres against a shape. Fills overwrite what is below them, so their order is the
 * layering: edges first, then faces, then details.
 */
#include "race_pages/control_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace vt::control_pictures {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The garage's colours, one per item.
constexpr std::array<Rgb, 10> kPalette = {{{40, 40, 44},
                                           {180, 30, 36},
                                           {30, 90, 190},
                                           {24, 140, 70},
                                           {210, 150, 20},
                                           {110, 50, 160},
                                           {230, 100, 20},
                                           {20, 150, 160},
                                           {150, 150, 160},
                                           {200, 40, 130}}};

// Draws into a picture's pixels (when the picture is first read).
class PixelCanvas {
 public:
  explicit PixelCanvas(const Picture& pic) : pic_(pic) {
    // Zeroed pixels are fully transparent, so whatever no shape covers stays see-through. Width
    // and height must be set before this, as Drawn does.
    pic_.rgba.assign(static_cast<size_t>(pic.width) * pic.height * 4, 0);
  }
  int width() const { return pic_.width; }
  int height() const { return pic_.height; }
  void Put(int x, int y, Rgb c, uint8_t a = 255) {
    // Shapes may reach past the picture's edge; those pixels are dropped instead of being written
    // outside the buffer.
    if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height) return;
    // Rows follow one another with four bytes per pixel: in a picture 128 wide, pixel (3, 2)
    // starts at (2 * 128 + 3) * 4 = 1036.
    uint8_t* p = &pic_.rgba[(static_cast<size_t>(y) * pic_.width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = a;
  }
  // Every pixel whose centre passes `inside`.
  template <class F>
  void Fill(Rgb c, F inside) {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (inside(x + 0.5f, y + 0.5f)) Put(x, y, c);
  }

 private:
  const Picture& pic_;
};

// A picture of the given size whose pixels `paint` draws on first use.
PicturePtr Drawn(const std::string& name, int w, int h, std::function<void(PixelCanvas&)> paint) {
  auto pic = std::make_shared<Picture>();
  pic->name = name;
  pic->width = w;
  pic->height = h;
  // The callback owns the paint function and gets the picture as an argument. Capturing `pic` here
  // would make the picture hold itself alive.
  pic->draw = [paint = std::move(paint)](const Picture& p) {
    PixelCanvas c(p);
    paint(c);
  };
  return pic;
}

Rgb Shade(Rgb c, float f) {
  // Clamping keeps a factor above 1 from overflowing the byte; the fraction is cut off.
  auto s = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.f, 255.f)); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Projects the point onto the segment and clamps to its ends, which gives strokes round caps. From
// (0,0) to (10,0), point (13,4) has t = 1.3, held at 1, and a distance of 5. The two ends must
// differ, or the division is by zero.
float DistToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A pedal: a rounded plate with ribs across it.
PicturePtr Pedal(const std::string& name, int item, int w, int h, Rgb plate) {
  return Drawn(name, w, h, [item, w, h, plate](PixelCanvas& c) {
    const float r = w * 0.18f;
    auto inRounded = [&](float x, float y, float inset) {
      // Clamping the point to the rectangle of corner centres and measuring the distance left over
      // rounds the corners. A plate 56 wide has a radius of 10.08, so without inset the centres
      // lie at x = 10.08 and 45.92.
      const float x0 = inset + r, x1 = w - inset - r, y0 = inset + r, y1 = h - inset - r;
      const float cx = std::clamp(x, x0, x1), cy = std::clamp(y, y0, y1);
      return std::hypot(x - cx, y - cy) <= r;
    };
    c.Fill(Shade(plate, 0.55f), [&](float x, float y) { return inRounded(x, y, 0); });
    // The inset of 3 leaves the darker plate visible as a border.
    c.Fill(plate, [&](float x, float y) { return inRounded(x, y, 3); });
    // More ribs for higher items, so each set reads differently.
    const int ribs = 3 + item;
    const Rgb rib = Shade(plate, 0.7f);
    for (int i = 0; i < ribs; ++i) {
      // Ribs sit in the middle of equal shares of the plate's central 70 percent. Item 1 at height
      // 128 has 4 ribs, at 30.4, 52.8, 75.2 and 97.6.
      const float y = h * (0.15f + 0.7f * (i + 0.5f) / ribs);
      c.Fill(rib, [&](float px, float py) { return std::abs(py - y) < 1.6f && px > w * 0.18f && px < w * 0.82f; });
    }
  });
}

}  // namespace

PicturePtr SteeringWheel(int item) {
  // Out-of-range items get the nearest wheel: 0 draws wheel 1 and 12 draws wheel 10. From here on
  // `i` counts from 0.
  const int i = std::clamp(item, 1, kSteeringWheels) - 1;
  const int size = 128;
  return Drawn("steering_wheel_" + std::to_string(i + 1), size, size, [i](PixelCanvas& c) {
    const float cx = size / 2.f, cy = size / 2.f;
    // The rim thickens with the item, from about 9 pixels on wheel 1 to about 16 on wheel 10.
    const float outer = size * 0.48f, rimWidth = size * (0.07f + 0.006f * i);
    const Rgb rim = kPalette[static_cast<size_t>(i)];
    const Rgb grip = Shade(rim, 0.6f);
    const Rgb hub = {60, 62, 68};
    // Two, three or four spokes, turning with the item number.
    const int spokes = 2 + i % 3;
    const float turn = (i % 2) ? 0.f : std::numbers::pi_v<float> / 2;
    c.Fill(grip, [&](float x, float y) {
      const float d = std::hypot(x - cx, y - cy);
      return d <= outer && d >= outer - rimWidth;
    });
    // Two pixels narrower on both sides than the ring below, which leaves a dark edge.
    c.Fill(rim, [&](float x, float y) {
      const float d = std::hypot(x - cx, y - cy);
      return d <= outer - 2 && d >= outer - rimWidth + 2;
    });
    for (int s = 0; s < spokes; ++s) {
      const float a = turn + s * 2 * std::numbers::pi_v<float> / spokes;
      // Spokes end halfway into the rim, so no gap shows where they meet it.
      const float ex = cx + std::cos(a) * (outer - rimWidth / 2), ey = cy + std::sin(a) * (outer - rimWidth / 2);
      c.Fill(hub, [&](float x, float y) { return DistToSegment(x, y, cx, cy, ex, ey) <= size * 0.035f; });
    }
    // Drawn after the spokes to cover the place where they join.
    c.Fill(hub, [&](float x, float y) { return std::hypot(x - cx, y - cy) <= size * 0.14f; });
    c.Fill(rim, [&](float x, float y) { return std::hypot(x - cx, y - cy) <= size * 0.06f; });
  });
}

PicturePtr GasPedal(int item) {
  const int i = std::clamp(item, 1, kPedalSets);
  // Gas pedals take the odd palette entries (1, 3, 5, 7, 9) and brake pedals the even ones, so a
  // set's two pedals differ in colour.
  return Pedal("gas_pedal_" + std::to_string(i), i, 56, 128, kPalette[static_cast<size_t>(2 * (i - 1) + 1)]);
}

PicturePtr BrakePedal(int item) {
  const int i = std::clamp(item, 1, kPedalSets);
  return Pedal("brake_pedal_" + std::to_string(i), i, 80, 96, kPalette[static_cast<size_t>(2 * (i - 1))]);
}

PicturePtr Star() {
  const int size = 64;
  return Drawn("star", size, size, [](PixelCanvas& c) {
    // The star reaches 30.7 pixels from its centre towards row 0 but about 24.9 the other way;
    // moving the centre by 2 evens out the margins.
    const float cx = size / 2.f, cy = size / 2.f + 2, outer = size * 0.48f, inner = outer * 0.42f;
    // A point is inside the five-pointed star when it is inside the polygon of its ten corners.
    std::array<std::pair<float, float>, 10> pts;
    for (int k = 0; k < 10; ++k) {
      const float a = -std::numbers::pi_v<float> / 2 + k * std::numbers::pi_v<float> / 5;
      // Even corners are the tips and odd ones the notches between them.
      const float r = (k % 2) ? inner : outer;
      pts[static_cast<size_t>(k)] = {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    c.Fill({255, 255, 255}, [&](float x, float y) {
      bool in = false;
      // Counts the edges crossed by a ray from the point; an odd number means inside. `b` trails
      // `a` by one corner, starting at the last, to close the outline. The first test also rejects
      // level edges, so `by - ay` is not zero when dividing.
      for (size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++) {
        const auto [ax, ay] = pts[a];
        const auto [bx, by] = pts[b];
        if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) in = !in;
      }
      return in;
    });
  });
}

std::vector<PicturePtr> SteeringWheels() {
  std::vector<PicturePtr> out;
  // Index 0 holds item 1, so item n is at n - 1.
  for (int i = 1; i <= kSteeringWheels; ++i) out.push_back(SteeringWheel(i));
  return out;
}

std::vector<PicturePtr> GasPedals() {
  std::vector<PicturePtr> out;
  for (int i = 1; i <= kPedalSets; ++i) out.push_back(GasPedal(i));
  return out;
}

std::vector<PicturePtr> BrakePedals() {
  std::vector<PicturePtr> out;
  for (int i = 1; i <= kPedalSets; ++i) out.push_back(BrakePedal(i));
  return out;
}

}  // namespace vt::control_pictures
