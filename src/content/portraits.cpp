/*
 * Paints faces from tables of colours and features, as layers of signed distance shapes. A request
 * goes through Cached, which clamps the index and calls Draw only if that picture hasn't been made
 * yet. Draw works in a unit square with y downwards, where a shape's value is negative inside it,
 * so Union, Intersect and Subtract combine shapes point by point. Each Fill covers what was
 * painted before, so the order of the calls decides what is in front.
 */
#include "content/portraits.h"

#include <array>
#include <string>

#include "content/sdf_painter.h"

namespace vt::content {

namespace {

enum class Hair { Short, Long, Bun, Spiky, Curly, Bald, Mohawk };
// Single bits, so that a face can wear several at once: kBeard | kHeadband is 36, and each is
// tested on its own with &.
enum Extra : unsigned {
  kNone = 0,
  kGlasses = 1,
  kShades = 2,
  kBeard = 4,
  kCap = 8,
  kHelmet = 16,
  kHeadband = 32,
};

// The tables fill this by position, so the order of the fields matters. The last two may be left
// out, but a face that sets `accent` has to spell out `extras` first.
struct Face {
  Color bg;
  Color skin;
  Color hairColor;
  Hair hair;
  Color shirt;
  unsigned extras = kNone;
  Color accent = Color::FromRgba8(220, 40, 40);  // cap, helmet, headband
};

// Each cast keeps the low 8 bits of the shifted value: 0x102030 gives 16, 32 and 48.
constexpr Color Hex(uint32_t rgb) {
  return Color::FromRgba8(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

// The position in the table is the index callers use and, plus one, the number in the picture's
// name, so moving a row changes which face an index shows.
const std::array<Face, kProfilePictureCount> kProfiles = {{
    {Hex(0x3d8fe0), Hex(0xf1c39b), Hex(0x6b3e1e), Hair::Short, Hex(0xd8413a)},
    {Hex(0xe86fa6), Hex(0xf6d3b5), Hex(0xf0c85a), Hair::Long, Hex(0x1f9e8f)},
    {Hex(0x43b45a), Hex(0x8d5a3b), Hex(0x1c1410), Hair::Curly, Hex(0xf2c230)},
    {Hex(0x8a5ad8), Hex(0xd9a577), Hex(0x20160f), Hair::Bun, Hex(0xf4f4f4), kGlasses},
    {Hex(0xf08a2c), Hex(0xf5cfae), Hex(0xc8401c), Hair::Spiky, Hex(0x2a5cc8)},
    {Hex(0x22a8b0), Hex(0x6e4630), Hex(0x2a1c14), Hair::Bald, Hex(0x3c9a3c), kBeard},
    {Hex(0xf2c63a), Hex(0xeab48c), Hex(0x5a3a22), Hair::Short, Hex(0x6a707c), kCap, Hex(0xd83030)},
    {Hex(0x2c3c8c), Hex(0xc48a62), Hex(0x9a3ad0), Hair::Mohawk, Hex(0x26262c)},
}};

const std::array<Face, kOpponentPictureCount> kOpponents = {{
    {Hex(0x5a1418), Hex(0xe8b690), Hex(0x2a1a10), Hair::Short, Hex(0x202024), kHelmet, Hex(0xd82828)},
    {Hex(0x3a1c28), Hex(0xd29a6e), Hex(0x141010), Hair::Short, Hex(0x8a1c1c), kShades},
    {Hex(0x2a2c34), Hex(0x9a6444), Hex(0x3a2414), Hair::Curly, Hex(0x3a3a44), kBeard | kHeadband, Hex(0xf0a020)},
    {Hex(0x4a1030), Hex(0xf0c8a8), Hex(0x1a1414), Hair::Long, Hex(0x5a1a6a), kShades},
    {Hex(0x28183a), Hex(0xe6b894), Hex(0xeeeeee), Hair::Spiky, Hex(0x144a8a), kGlasses},
}};

using sdf::Box;
using sdf::Circle;
using sdf::Ellipse;
using sdf::Intersect;
using sdf::Outline;
using sdf::Segment;
using sdf::Subtract;
using sdf::Union;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kBadge = 0.47f;

// Distance from `p` to the hair, negative inside. The cap is one ellipse with a lower one cut out:
// on the centre line it runs from y 0.205 to 0.34, while the head starts at 0.235, so the hair
// stands a little above the head and leaves the face free.
float HairShape(Hair hair, Vec2 p) {
  // A cap of hair over the top of the head.
  const float cap = Subtract(Ellipse(p, {0.5f, 0.40f}, {0.215f, 0.195f}), Ellipse(p, {0.5f, 0.51f}, {0.19f, 0.17f}));
  switch (hair) {
    case Hair::Short:
      return cap;
    case Hair::Long:
      return Union(cap, Union(Box(p, {0.315f, 0.53f}, {0.045f, 0.15f}, 0.035f),
                              Box(p, {0.685f, 0.53f}, {0.045f, 0.15f}, 0.035f)));
    case Hair::Bun:
      return Union(cap, Circle(p, {0.5f, 0.2f}, 0.075f));
    case Hair::Spiky: {
      float d = cap;
      for (int k = 0; k < 5; ++k) {
        // Spikes are 0.085 apart but 0.1 wide at the base, so neighbours overlap without gaps.
        // Their tips, at y 0.15, rise above the cap.
        const float x = 0.33f + 0.085f * k;
        d = Union(d, sdf::Triangle(p, {x - 0.05f, 0.33f}, {x + 0.05f, 0.33f}, {x + 0.01f, 0.15f}));
      }
      return d;
    }
    case Hair::Curly: {
      float d = cap;
      for (int k = 0; k <= 8; ++k) {
        // Nine curls, 20 degrees apart, from 190 to 350. With y downwards these angles go over the
        // top of the head: 270 puts a curl at (0.5, 0.25).
        const float a = glm::radians(190.f + 160.f * k / 8);
        d = Union(d, Circle(p, Vec2(0.5f, 0.45f) + 0.2f * Vec2(std::cos(a), std::sin(a)), 0.06f));
      }
      return d;
    }
    case Hair::Mohawk:
      return Box(p, {0.5f, 0.26f}, {0.035f, 0.085f}, 0.03f);
    case Hair::Bald:
      break;
  }
  // A positive distance everywhere means outside, so a bald head gets no paint.
  return 1;
}

PicturePtr Draw(const Face& f, const std::string& name) {
  SdfPainter pic(name, kPortraitSize);
  auto badge = [](Vec2 p) { return Circle(p, kCentre, kBadge); };
  // Cuts a shape to the badge's circle. The shoulders need it, as their ellipse reaches below the
  // picture, to y 1.32.
  auto clip = [&](auto shape) { return [=](Vec2 p) { return Intersect(shape(p), badge(p)); }; };

  pic.FillGradient(Shade(f.bg, 1.25f), Shade(f.bg, 0.8f), badge);
  pic.Fill(Color::White().WithAlpha(0.12f), clip([](Vec2 p) { return Circle(p, {0.5f, 0.32f}, 0.3f); }));

  // Hair that falls behind the head and shoulders.
  if (f.hair == Hair::Long)
    pic.Fill(Shade(f.hairColor, 0.8f), clip([](Vec2 p) { return Box(p, {0.5f, 0.55f}, {0.23f, 0.2f}, 0.1f); }));
  pic.Fill(f.shirt, clip([](Vec2 p) { return Ellipse(p, {0.5f, 1.02f}, {0.34f, 0.3f}); }));
  pic.Fill(Shade(f.shirt, 0.8f), clip([](Vec2 p) {
             return Outline(Ellipse(p, {0.5f, 1.02f}, {0.34f, 0.3f}), 0.008f);
           }));
  pic.Fill(Shade(f.skin, 0.85f), [](Vec2 p) { return Box(p, {0.5f, 0.68f}, {0.06f, 0.08f}, 0.02f); });
  pic.Fill(Shade(f.skin, 0.85f), [](Vec2 p) {
    return sdf::Triangle(p, {0.435f, 0.735f}, {0.565f, 0.735f}, {0.5f, 0.83f});
  });

  // The head.
  pic.Fill(Shade(f.skin, 0.92f), [](Vec2 p) {
    // Painted before the head, which then covers the inner half of each ear.
    return Union(Circle(p, {0.305f, 0.49f}, 0.045f), Circle(p, {0.695f, 0.49f}, 0.045f));
  });
  pic.Fill(f.skin, [](Vec2 p) { return Ellipse(p, {0.5f, 0.46f}, {0.19f, 0.225f}); });
  // The ellipse is slightly larger than the head, and 0.52 - p.y is negative only below y 0.52, so
  // the beard wraps the jaw. The smile comes later and stays visible on it.
  if (f.extras & kBeard)
    pic.Fill(f.hairColor, [](Vec2 p) { return Intersect(Ellipse(p, {0.5f, 0.47f}, {0.195f, 0.23f}), 0.52f - p.y); });
  pic.Fill(Color::FromRgba8(240, 110, 110, 80), [](Vec2 p) {
    return Union(Circle(p, {0.39f, 0.55f}, 0.032f), Circle(p, {0.61f, 0.55f}, 0.032f));
  });

  // Eyes, brows, nose and a smile.
  const Color dark = Color::FromRgba8(34, 28, 30);
  pic.Fill(dark, [](Vec2 p) {
    return Union(Ellipse(p, {0.43f, 0.47f}, {0.022f, 0.03f}), Ellipse(p, {0.57f, 0.47f}, {0.022f, 0.03f}));
  });
  pic.Fill(Color::White(), [](Vec2 p) {
    return Union(Circle(p, {0.437f, 0.46f}, 0.008f), Circle(p, {0.577f, 0.46f}, 0.008f));
  });
  pic.Fill(Shade(f.hairColor, 0.9f), [](Vec2 p) {
    return Union(Segment(p, {0.40f, 0.415f}, {0.46f, 0.405f}, 0.009f),
                 Segment(p, {0.54f, 0.405f}, {0.60f, 0.415f}, 0.009f));
  });
  pic.Fill(Shade(f.skin, 0.78f), [](Vec2 p) { return Segment(p, {0.5f, 0.49f}, {0.49f, 0.535f}, 0.008f); });
  // A ring cut off above y 0.575 leaves just its lowest arc, which curves up at both ends.
  pic.Fill(Color::FromRgba8(150, 40, 50), [](Vec2 p) {
    return Intersect(Outline(Circle(p, {0.5f, 0.53f}, 0.07f), 0.01f), 0.575f - p.y);
  });

  // A helmet replaces the hair, so the `hair` of such a face matters only if it is Long, which is
  // also painted behind the head.
  if (f.extras & kHelmet) {
    // A racing helmet: the shell round the face, a visor stripe over the brow.
    pic.Fill(
        f.accent, clip([](Vec2 p) {
          return Subtract(Ellipse(p, {0.5f, 0.44f}, {0.255f, 0.275f}), Box(p, {0.5f, 0.52f}, {0.165f, 0.1f}, 0.07f));
        }));
    pic.Fill(Color::White(), [](Vec2 p) {
      return Intersect(Box(p, {0.5f, 0.3f}, {0.03f, 0.13f}), Ellipse(p, {0.5f, 0.44f}, {0.255f, 0.275f}));
    });
    pic.Fill(Color::FromRgba8(30, 40, 60, 200), [](Vec2 p) { return Box(p, {0.5f, 0.405f}, {0.2f, 0.03f}, 0.02f); });
  } else {
    pic.Fill(f.hairColor, [&](Vec2 p) { return HairShape(f.hair, p); });
  }
  if (f.extras & kHeadband) pic.Fill(f.accent, [](Vec2 p) { return Box(p, {0.5f, 0.36f}, {0.2f, 0.022f}, 0.01f); });
  if (f.extras & kCap) {
    pic.Fill(f.accent, [](Vec2 p) { return Intersect(Ellipse(p, {0.5f, 0.38f}, {0.22f, 0.175f}), p.y - 0.375f); });
    pic.Fill(Shade(f.accent, 0.75f), [](Vec2 p) { return Ellipse(p, {0.6f, 0.375f}, {0.2f, 0.03f}); });
  }
  // Outlined rings leave the eyes visible, unlike the shades below, which are filled and hide
  // them.
  if (f.extras & kGlasses)
    pic.Fill(dark, [](Vec2 p) {
      return Union(
          Union(Outline(Circle(p, {0.43f, 0.47f}, 0.045f), 0.007f), Outline(Circle(p, {0.57f, 0.47f}, 0.045f), 0.007f)),
          Segment(p, {0.475f, 0.465f}, {0.525f, 0.465f}, 0.006f));
    });
  if (f.extras & kShades)
    pic.Fill(Color::FromRgba8(20, 20, 26), [](Vec2 p) {
      return Union(
          Union(Box(p, {0.43f, 0.47f}, {0.05f, 0.03f}, 0.015f), Box(p, {0.57f, 0.47f}, {0.05f, 0.03f}, 0.015f)),
          Segment(p, {0.47f, 0.46f}, {0.53f, 0.46f}, 0.008f));
    });

  // The badge's rim.
  pic.Fill(Color::White(), [](Vec2 p) { return Outline(Circle(p, kCentre, kBadge - 0.012f), 0.012f); });
  return pic.Done();
}

// Each picture is drawn on first use and kept: pictures never change.
template <size_t N>
PicturePtr Cached(std::array<PicturePtr, N>& made, const std::array<Face, N>& faces, int index, const char* prefix) {
  // With 8 faces, -3 gives the first and 99 the last. `made` is filled without a lock, so two
  // threads must not ask at the same time.
  const size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1));
  if (!made[i]) made[i] = Draw(faces[i], prefix + std::to_string(i + 1));
  return made[i];
}

}  // namespace

PicturePtr ProfilePicture(int index) {
  static std::array<PicturePtr, kProfilePictureCount> made;
  return Cached(made, kProfiles, index, "profile_");
}

PicturePtr OpponentPicture(int index) {
  static std::array<PicturePtr, kOpponentPictureCount> made;
  return Cached(made, kOpponents, index, "opponent_");
}

// The first call draws whatever hasn't been asked for yet; the list shares its pictures with
// ProfilePicture.
std::vector<PicturePtr> ProfilePictures() {
  std::vector<PicturePtr> out;
  for (int i = 0; i < kProfilePictureCount; ++i) out.push_back(ProfilePicture(i));
  return out;
}

std::vector<PicturePtr> OpponentPictures() {
  std::vector<PicturePtr> out;
  for (int i = 0; i < kOpponentPictureCount; ++i) out.push_back(OpponentPicture(i));
  return out;
}

}  // namespace vt::content
