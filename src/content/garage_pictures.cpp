/*
 * Paints a button face and the sound and music icons from distance-field shapes placed in a 0 to 1
 * square. Each picture is made on its first request and kept in a static, so later calls hand out
 * the same one.
 */
#include "content/garage_pictures.h"

#include <map>
#include <tuple>

#include "content/sdf_painter.h"

namespace vt::content::garage_pictures {

namespace {

using namespace sdf;

constexpr Color kInk = Color::White();
constexpr Color kCross = {0.92f, 0.25f, 0.22f, 1};

float Speaker(Vec2 p) {
  return Union(Box(p, {0.3f, 0.5f}, {0.09f, 0.11f}, 0.02f), Triangle(p, {0.3f, 0.5f}, {0.52f, 0.22f}, {0.52f, 0.78f}));
}

float Note(Vec2 p) {
  return Union(Union(Ellipse(p, {0.36f, 0.72f}, {0.11f, 0.085f}), Box(p, {0.45f, 0.45f}, {0.025f, 0.27f})),
               Segment(p, {0.45f, 0.2f}, {0.68f, 0.32f}, 0.05f));
}

float Cross(Vec2 p, Vec2 c, float r) {
  // Two diagonal strokes reaching r from c along both axes: centre 0.72 with r 0.11 spans x from
  // 0.61 to 0.83.
  return Union(Segment(p, c - Vec2(r), c + Vec2(r), 0.045f), Segment(p, c + Vec2(-r, r), c + Vec2(r, -r), 0.045f));
}

}  // namespace

PicturePtr RoundedFace(Color color) {
  static std::map<std::tuple<float, float, float, float>, PicturePtr> made;
  // A reference into the map, null for a new colour and filled by the last line. Colours match on
  // exact float values, alpha included.
  PicturePtr& pic = made[{color.r, color.g, color.b, color.a}];
  if (pic) return pic;
  SdfPainter c("face", 128);
  // The darker box is painted first and sits 0.04 further along y than the face, so a strip of it
  // stays visible as an edge.
  c.Fill(Shade(color, 0.6f), [](Vec2 p) { return Box(p, {0.5f, 0.52f}, {0.48f, 0.46f}, 0.16f); });
  c.FillGradient(Shade(color, 1.2f), Shade(color, 0.9f), [](Vec2 p) {
    return Box(p, {0.5f, 0.48f}, {0.48f, 0.46f}, 0.16f);
  });
  c.Fill(Color::White().WithAlpha(0.18f), [](Vec2 p) { return Box(p, {0.5f, 0.24f}, {0.42f, 0.14f}, 0.12f); });
  return pic = c.Done();
}

PicturePtr SpeakerOn() {
  static const PicturePtr pic = [] {
    SdfPainter c("speaker_on", 128);
    c.Fill(kInk, Speaker);
    c.Fill(kInk, [](Vec2 p) {
      const float arcs =
          Union(Outline(Circle(p, {0.5f, 0.5f}, 0.16f), 0.035f), Outline(Circle(p, {0.5f, 0.5f}, 0.28f), 0.035f));
      // Only the parts right of the cone, within 42 degrees of the axis.
      const float wedge = std::max(0.56f - p.x, std::abs(p.y - 0.5f) - 0.9f * (p.x - 0.5f));
      // Negative means inside. At (0.78, 0.5) the wedge is max(-0.22, -0.252) = -0.22, so the
      // outer arc stays; at (0.5, 0.78) it is max(0.06, 0.28) = 0.28, so the arc is cut.
      return Intersect(arcs, wedge);
    });
    return c.Done();
  }();
  return pic;
}

PicturePtr SpeakerOff() {
  static const PicturePtr pic = [] {
    SdfPainter c("speaker_off", 128);
    // The icon is dimmed and painted before the cross, which must lie on top.
    c.Fill(kInk.WithAlpha(0.6f), Speaker);
    c.Fill(kCross, [](Vec2 p) { return Cross(p, {0.72f, 0.5f}, 0.11f); });
    return c.Done();
  }();
  return pic;
}

PicturePtr MusicOn() {
  static const PicturePtr pic = [] {
    SdfPainter c("music_on", 128);
    c.Fill(kInk, Note);
    return c.Done();
  }();
  return pic;
}

PicturePtr MusicOff() {
  static const PicturePtr pic = [] {
    SdfPainter c("music_off", 128);
    c.Fill(kInk.WithAlpha(0.6f), Note);
    c.Fill(kCross, [](Vec2 p) { return Segment(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.05f); });
    return c.Done();
  }();
  return pic;
}

}  // namespace vt::content::garage_pictures
