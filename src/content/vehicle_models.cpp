#include "content/vehicle_models.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/mesh_builder.h"
#include "content/sdf_painter.h"

namespace vt::content {

namespace {

const Color kDark = Color::FromRgba8(30, 30, 32);
const Color kRubber = Color::FromRgba8(22, 22, 24);
const Color kWell = Color::FromRgba8(14, 14, 16);
const Color kHeadlight = Color::FromRgba8(255, 250, 220);
const Color kTail = Color::FromRgba8(200, 20, 20);
const Color kAmber = Color::FromRgba8(255, 150, 20);
const Color kChrome = Color::FromRgba8(170, 170, 175);
const Color kPlate = Color::FromRgba8(240, 236, 210);
const Color kMirrorGlass = Color::FromRgba8(170, 190, 205);

// Spans along z, front to back.
struct Span {
  float z0, z1;  // z0 < z1
};

// The lower body from y0 to y1 between z0 and z1, with a round wheel arch
// of `radius` about each wheel centre (at height `hub`) in `wheels`: the
// body bridges each arch in steps, a dark well behind it hides the other
// side, and the tyre shows through.
void LowerBody(MeshBuilder& b, float width, float y0, float y1, Span body, const std::vector<float>& wheels, float hub,
               float radius, float wellWidth, const Color& color) {
  std::vector<Span> arches;
  for (float z : wheels) arches.push_back({z - radius, z + radius});
  std::sort(arches.begin(), arches.end(), [](const Span& a, const Span& c) { return a.z0 < c.z0; });
  float at = body.z0;
  auto solid = [&](float from, float to) {
    if (to - from > 0.01f) b.Box({0, (y0 + y1) * 0.5f, (from + to) * 0.5f}, {width, y1 - y0, to - from}, color);
  };
  for (const Span& a : arches) {
    solid(at, std::max(at, a.z0));
    constexpr int kSteps = 6;
    const float step = (a.z1 - a.z0) / kSteps, centre = (a.z0 + a.z1) * 0.5f;
    for (int k = 0; k < kSteps; ++k) {
      const float z = a.z0 + step * (static_cast<float>(k) + 0.5f), dz = z - centre;
      const float top = hub + std::sqrt(std::max(0.f, radius * radius - dz * dz));
      if (top < y1 - 0.01f) b.Box({0, (top + y1) * 0.5f, z}, {width, y1 - top, step}, color);
    }
    b.Box({0, (y0 + y1) * 0.5f, centre}, {wellWidth, y1 - y0, a.z1 - a.z0}, kWell);
    at = a.z1;
  }
  solid(at, body.z1);
}

// Glass along one side (sx -1 left, 1 right) from y0 to y1 over `span`,
// split into panes by body-coloured pillars about `pane` apart, leaving out
// the `skip` spans (doors).
void SideWindows(MeshBuilder& b, float sx, float halfWidth, float y0, float y1, Span span, float pane,
                 const std::vector<Span>& skip, const Color& glass, const Color& pillar) {
  std::vector<Span> runs{span};
  for (const Span& d : skip) {
    std::vector<Span> next;
    for (const Span& r : runs) {
      if (d.z1 <= r.z0 || d.z0 >= r.z1) {
        next.push_back(r);
        continue;
      }
      if (d.z0 - r.z0 > 0.3f) next.push_back({r.z0, d.z0 - 0.08f});
      if (r.z1 - d.z1 > 0.3f) next.push_back({d.z1 + 0.08f, r.z1});
    }
    runs = next;
  }
  const float ym = (y0 + y1) * 0.5f, hy = y1 - y0;
  for (const Span& r : runs) {
    const float len = r.z1 - r.z0;
    b.Box({sx * (halfWidth + 0.01f), ym, (r.z0 + r.z1) * 0.5f}, {0.04f, hy, len}, glass);
    const int panes = std::max(1, static_cast<int>(std::round(len / pane)));
    for (int k = 1; k < panes; ++k) {
      const float z = r.z0 + len * static_cast<float>(k) / static_cast<float>(panes);
      b.Box({sx * (halfWidth + 0.025f), ym, z}, {0.05f, hy, 0.12f}, pillar);
    }
  }
}

// A glazed door on the right side, framed in black, with its two leaves and a step.
void Door(MeshBuilder& b, float halfWidth, Span d, float y0, float y1, const Color& glass) {
  const float x = halfWidth + 0.03f, zm = (d.z0 + d.z1) * 0.5f, len = d.z1 - d.z0, ym = (y0 + y1) * 0.5f;
  b.Box({x, ym, zm}, {0.04f, y1 - y0, len}, glass);
  const float fx = halfWidth + 0.045f;
  b.Box({fx, y1, zm}, {0.05f, 0.08f, len + 0.08f}, kRubber);
  b.Box({fx, y0, zm}, {0.05f, 0.08f, len + 0.08f}, kRubber);
  for (float z : {d.z0, zm, d.z1}) b.Box({fx, ym, z}, {0.05f, y1 - y0, 0.07f}, kRubber);
  // Handrails seen through the glass, and the step under the door.
  b.Box({fx, ym + 0.1f, zm - len * 0.25f}, {0.06f, 0.9f, 0.04f}, kChrome);
  b.Box({halfWidth - 0.1f, y0 - 0.12f, zm}, {0.3f, 0.06f, len}, kDark);
}

// Headlights (with an amber indicator outside each) on the front face at z.
void FrontLights(MeshBuilder& b, float w, float y, float z) {
  for (float sx : {-1.f, 1.f}) {
    b.Box({sx * (w * 0.5f - 0.38f), y, z}, {0.5f, 0.3f, 0.05f}, kDark);
    b.Box({sx * (w * 0.5f - 0.38f), y, z + 0.02f}, {0.38f, 0.2f, 0.04f}, kHeadlight);
    b.Box({sx * (w * 0.5f - 0.08f), y, z + 0.01f}, {0.12f, 0.16f, 0.05f}, kAmber);
  }
}

// Tail lights (red, an amber one above) on the rear face at z, facing back.
void RearLights(MeshBuilder& b, float w, float y, float z, float height) {
  for (float sx : {-1.f, 1.f}) {
    b.Box({sx * (w * 0.5f - 0.2f), y, z}, {0.24f, height, 0.05f}, kTail);
    b.Box({sx * (w * 0.5f - 0.2f), y + height * 0.5f + 0.1f, z}, {0.24f, 0.14f, 0.05f}, kAmber);
  }
}

// A bumper across the end at z (dir 1 front, -1 back) wrapping round the corners.
void Bumper(MeshBuilder& b, float w, float y, float z, float dir, float height) {
  b.Box({0, y, z + dir * 0.06f}, {w + 0.04f, height, 0.16f}, kDark);
  for (float sx : {-1.f, 1.f}) b.Box({sx * (w * 0.5f + 0.01f), y, z - dir * 0.25f}, {0.06f, height, 0.55f}, kDark);
}

// Horizontal slats (a grille) on the face at z.
void Grille(MeshBuilder& b, Vec3 centre, Vec2 size, int slats) {
  b.Box(centre, {size.x, size.y, 0.04f}, kDark);
  for (int k = 0; k < slats; ++k) {
    const float y = centre.y - size.y * 0.5f + size.y * (static_cast<float>(k) + 0.5f) / static_cast<float>(slats);
    b.Box({centre.x, y, centre.z + 0.02f * (centre.z > 0 ? 1.f : -1.f)},
          {size.x - 0.06f, size.y / slats * 0.35f, 0.03f}, Color::FromRgba8(70, 72, 76));
  }
}

// A box between two points (an arm), `thick` across.
void Strut(MeshBuilder& b, const Vec3& from, const Vec3& to, float thick, const Color& color) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (len < 1e-4f) return;
  b.SetTransform(glm::translate(glm::mat4(1), (from + to) * 0.5f) * glm::mat4_cast(LookRotation(d / len, kUp)));
  b.Box({0, 0, 0}, {thick, thick, len}, color);
  b.SetTransform(glm::mat4(1));
}

// The mirror's housing and arms; the glass sits on its back face (an object of its own).
void MirrorHousing(MeshBuilder& b, const MirrorMount& m, const Vec3& anchor, const Color& arm) {
  const glm::mat4 at =
      glm::translate(glm::mat4(1), m.position) * glm::mat4_cast(EulerToQuat({m.pitchDegrees, m.yawDegrees, 0}));
  // In the glass's frame the glass faces +Z; the housing lies behind it (-Z).
  b.SetTransform(at);
  b.Box({0, 0, -0.07f}, {m.size.x + 0.08f, m.size.y + 0.08f, 0.12f}, kDark);
  b.SetTransform(glm::mat4(1));
  // The arm meets the housing's back a little below its centre.
  Strut(b, anchor, Vec3(at * Vec4(0, -m.size.y * 0.15f, -0.13f, 1)), 0.06f, arm);
}

float BusHoodLength(const VehicleLook& look) { return look.style == "school" ? 1.6f : 0.f; }

}  // namespace

BusAxles BusAxlesOf(const VehicleLook& look) {
  BusAxles a;
  a.track = look.size.x - 0.45f;
  a.front = look.size.z * 0.5f - std::max(1.6f, look.size.z * 0.2f);
  a.rear = -look.size.z * 0.5f + std::max(1.8f, look.size.z * 0.25f);
  return a;
}

MirrorMount BusMirrorMount(const VehicleLook& look, float side) {
  // Rabbit-ear mirrors on arms from the roof's front corners, ahead of them
  // and a little outside, standing up to the roof line so that the race's
  // camera, which looks over the roof, sees them; turned a little towards
  // the bus so that they show its flank and the road behind it.
  const float w = look.size.x, h = look.size.y;
  const float front = look.size.z * 0.5f - BusHoodLength(look);
  MirrorMount m;
  m.size = {0.46f, 0.8f};
  m.position = {side * (w * 0.5f + 0.36f), h - 0.05f, front + 0.45f};
  m.yawDegrees = 180.f + side * 2.5f;
  // Tilted down a little: the road close behind, not only the far hills.
  m.pitchDegrees = 6;
  return m;
}

std::shared_ptr<const Mesh> MirrorGlassMesh(const Vec2& size, const Color& glass) {
  Mesh m;
  const float x = size.x * 0.5f, y = size.y * 0.5f;
  MeshBuilder(m).Quad({-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, glass);
  return Share(std::move(m));
}

std::shared_ptr<const Mesh> BusBodyMesh(const VehicleLook& look) {
  Mesh m;
  MeshBuilder b(m);
  const float w = look.size.x, h = look.size.y, L = look.size.z, c = look.clearance, r = look.wheelRadius;
  const bool school = look.style == "school", coach = look.style == "coach", dbl = look.style == "double";
  const float hoodL = BusHoodLength(look);
  const float back = -L * 0.5f, front = L * 0.5f - hoodL;  // the passenger box
  const BusAxles axles = BusAxlesOf(look);
  const float archR = r + 0.15f, belt = r + archR + 0.06f;

  // Lower body with the arches, the upper body, the hood of a school bus.
  LowerBody(b, w, c, belt, {back, front}, {axles.front, axles.rear}, r, archR, axles.track - 0.5f, look.body);
  b.Box({0, (belt + h) * 0.5f, (back + front) * 0.5f}, {w, h - belt, front - back}, look.body, look.roof, look.body);
  if (school) {
    LowerBody(b, w * 0.9f, c, c + 1.2f, {front, L * 0.5f}, {axles.front}, r, archR, axles.track - 0.5f, look.body);
    Grille(b, {0, c + 0.75f, L * 0.5f + 0.01f}, {0.9f, 0.5f}, 4);
  }

  // Side windows (two decks on a double-decker) and the doors on the right.
  std::vector<Span> doors;
  const float doorFront0 = std::max(axles.front + archR + 0.12f, front - 1.25f);
  if (front - 0.12f - doorFront0 > 0.6f) doors.push_back({doorFront0, front - 0.12f});
  if (!coach && !school && look.style != "mini") {
    const float mid = (axles.front + axles.rear) * 0.5f;
    doors.push_back({mid - 0.62f, mid + 0.62f});
  }
  const float winTop = h - 0.3f;
  const float deck = dbl ? c + (h - c) * 0.5f : winTop;
  const float lowWin0 = belt + (coach ? 0.45f : 0.3f), lowWin1 = dbl ? deck - 0.2f : winTop;
  const Span windowSpan{back + 0.35f, front - 0.25f};
  for (float sx : {-1.f, 1.f}) {
    const std::vector<Span> skip = sx > 0 ? doors : std::vector<Span>{};
    SideWindows(b, sx, w * 0.5f, lowWin0, lowWin1, windowSpan, coach ? 1.6f : 1.25f, skip, look.windows, look.body);
    if (dbl) SideWindows(b, sx, w * 0.5f, deck + 0.3f, winTop, windowSpan, 1.25f, {}, look.windows, look.body);
    // The stripe under the windows, the rubbing strip low on the body.
    b.Box({sx * (w * 0.5f + 0.012f), belt + 0.1f, (back + front) * 0.5f}, {0.03f, 0.16f, front - back - 0.1f},
          look.stripe);
    if (school)
      b.Box({sx * (w * 0.5f + 0.012f), deck - 0.05f, (back + front) * 0.5f}, {0.03f, 0.1f, front - back - 0.1f},
            look.stripe);
  }
  for (const Span& d : doors) Door(b, w * 0.5f, d, c + 0.25f, dbl ? lowWin1 : winTop, look.windows);

  // The front: windscreen (one a deck), wipers, destination board, lights, grille, bumper.
  const float screen0 = school ? c + 1.35f : coach ? c + 1.1f : c + 0.95f;
  const float screen1 = dbl ? deck - 0.15f : winTop;
  b.Box({0, (screen0 + screen1) * 0.5f, front + 0.015f}, {w - 0.22f, screen1 - screen0, 0.04f}, look.windows);
  if (dbl)
    b.Box({0, (deck + 0.3f + winTop) * 0.5f, front + 0.015f}, {w - 0.3f, winTop - deck - 0.3f, 0.04f}, look.windows);
  for (float sx : {-1.f, 1.f}) {
    b.SetTransform(glm::translate(glm::mat4(1), Vec3(sx * 0.45f, screen0 + 0.35f, front + 0.04f)) *
                   glm::mat4_cast(EulerToQuat({0, 0, sx * 28.f})));
    b.Box({0, 0, 0}, {0.05f, 0.75f, 0.03f}, kRubber);
    b.SetTransform(glm::mat4(1));
  }
  if (!school) b.Box({0, h - 0.17f, front + 0.03f}, {w * 0.6f, 0.2f, 0.04f}, Color::FromRgba8(255, 160, 20));
  const float lightY = school ? c + 0.95f : c + 0.45f;
  FrontLights(b, school ? w * 0.9f : w, lightY, L * 0.5f + 0.02f);
  if (!school)
    Grille(b, {0, c + 0.5f, front + 0.02f},
           {
               1.0f,
               0.3f,
           },
           3);
  Bumper(b, school ? w * 0.9f : w, c + 0.12f, L * 0.5f, 1, 0.26f);

  // The back: rear window, tail lights, engine grille, number plate, bumper.
  b.Box({0, h - 0.65f, back - 0.015f}, {w - 0.5f, 0.75f, 0.04f}, look.windows);
  RearLights(b, w, c + 0.8f, back - 0.02f, 0.55f);
  Grille(b, {0, c + 0.95f, back - 0.02f}, {w * 0.5f, 0.55f}, 5);
  b.Box({0, c + 0.42f, back - 0.03f}, {0.52f, 0.13f, 0.04f}, kPlate);
  Bumper(b, w, c + 0.12f, back, -1, 0.26f);

  // The roof: an air-conditioning unit and marker lights at the corners.
  if (!dbl && !school)
    b.Box({0, h + 0.11f, (back + front) * 0.5f + 0.3f}, {w * 0.62f, 0.22f, std::min(2.6f, L * 0.22f)},
          Shade(look.roof, 0.86f));
  for (float sx : {-1.f, 1.f}) {
    b.Box({sx * (w * 0.5f - 0.12f), h + 0.02f, front - 0.1f}, {0.1f, 0.05f, 0.1f}, kAmber);
    b.Box({sx * (w * 0.5f - 0.12f), h + 0.02f, back + 0.1f}, {0.1f, 0.05f, 0.1f}, kTail);
  }

  // The side mirrors' housings and arms, from the top of the front corners.
  for (float sx : {-1.f, 1.f})
    MirrorHousing(b, BusMirrorMount(look, sx), {sx * (w * 0.5f - 0.1f), h - 0.25f, front - 0.05f}, kDark);
  return Share(std::move(m));
}

std::shared_ptr<const Mesh> CarBodyMesh(const VehicleLook& look, bool withWheels) {
  Mesh m;
  MeshBuilder b(m);
  const float w = look.size.x, h = look.size.y, L = look.size.z, c = look.clearance, r = look.wheelRadius;
  const CarAxles axles = withWheels ? ScriptedCarAxlesOf(look) : CarAxlesOf(look);
  // Traffic rides on big wheels: the lower body covers most of each, and
  // leaves the cabin at least 0.45 m.
  const float archR = r + 0.1f, belt = std::max(c + 0.35f, std::min(r + archR + 0.04f, h - 0.45f));
  const float well = axles.track - 0.35f;
  const Color glass = look.windows;
  auto sideGlass = [&](float y0, float y1, Span span, float pane) {
    for (float sx : {-1.f, 1.f}) SideWindows(b, sx, w * 0.5f, y0, y1, span, pane, {}, glass, look.body);
  };
  if (look.style == "truck") {
    // A cab at the front and a box behind it.
    const float cabL = 2.4f, cab0 = L * 0.5f - cabL, cabTop = h * 0.8f;
    LowerBody(b, w, c, belt, {-L * 0.5f, L * 0.5f}, {axles.front, axles.rear}, r, archR, well, look.body);
    b.Box({0, (belt + cabTop) * 0.5f, cab0 + cabL * 0.5f}, {w, cabTop - belt, cabL}, look.body, look.roof, look.body);
    b.Box({0, cabTop - 0.55f, L * 0.5f + 0.02f}, {w - 0.3f, 0.8f, 0.04f}, glass);
    sideGlass(cabTop - 0.9f, cabTop - 0.15f, {cab0 + 0.9f, L * 0.5f - 0.3f}, 2);
    b.Box({0, (belt + h) * 0.5f + 0.05f, (-L * 0.5f + cab0) * 0.5f - 0.05f},
          {w + 0.1f, h - belt - 0.1f, cab0 + L * 0.5f - 0.2f}, look.roof, look.roof, look.roof);
    b.Box({0, belt + (h - belt) * 0.3f, (-L * 0.5f + cab0) * 0.5f}, {w + 0.14f, 0.3f, cab0 + L * 0.5f - 0.3f},
          look.stripe);
    // The box's roller door at the back.
    for (int k = 0; k < 6; ++k)
      b.Box({0, belt + 0.3f + k * (h - belt - 0.6f) / 6, -L * 0.5f - 0.02f}, {w - 0.3f, 0.06f, 0.03f},
            Shade(look.roof, 0.8f));
  } else if (look.style == "pickup") {
    const float cabL = L * 0.42f, bedTop = c + 1.1f;
    LowerBody(b, w, c, belt, {-L * 0.5f, L * 0.5f}, {axles.front, axles.rear}, r, archR, well, look.body);
    b.Box({0, (belt + c + 0.9f) * 0.5f, 0}, {w, c + 0.9f - belt, L}, look.body);
    const float cy0 = c + 0.9f, cz = L * 0.08f;
    b.Box({0, (cy0 + h) * 0.5f, cz}, {w - 0.1f, h - cy0, cabL}, glass, look.body, glass);
    for (float sx : {-1.f, 1.f}) {
      b.Box({sx * (w * 0.5f - 0.08f), bedTop, -L * 0.3f}, {0.16f, 0.4f, L * 0.38f}, look.body);
      b.Box({sx * (w * 0.5f - 0.04f), (cy0 + h) * 0.5f, cz}, {0.06f, h - cy0, 0.1f}, look.body);  // door pillar
    }
    b.Box({0, bedTop, -L * 0.5f + 0.08f}, {w, 0.4f, 0.16f}, look.body);
  } else if (look.style == "van") {
    LowerBody(b, w, c, belt, {-L * 0.5f, L * 0.5f}, {axles.front, axles.rear}, r, archR, well, look.body);
    b.Box({0, (belt + h) * 0.5f, 0}, {w, h - belt, L}, look.body, look.roof, look.body);
    b.Box({0, h - 0.65f, L * 0.5f + 0.02f}, {w - 0.3f, 0.8f, 0.04f}, glass);
    sideGlass(h - 1.0f, h - 0.3f, {L * 0.15f, L * 0.5f - 0.35f}, 1.5f);
    b.Box({0, belt + (h - belt) * 0.2f, 0}, {w + 0.05f, 0.2f, L * 0.98f}, look.stripe);
    // The sliding door's seam on the right, the back doors' seam.
    b.Box({w * 0.5f + 0.01f, (c + h) * 0.5f, L * 0.05f}, {0.03f, h - c - 0.4f, 0.04f}, kRubber);
    b.Box({0, (c + h) * 0.5f, -L * 0.5f - 0.01f}, {0.04f, h - c - 0.5f, 0.03f}, kRubber);
  } else {
    // A saloon: body and a glass cabin with pillars.
    LowerBody(b, w, c, belt, {-L * 0.5f, L * 0.5f}, {axles.front, axles.rear}, r, archR, well, look.body);
    const float top = std::max(belt + 0.1f, c + 0.8f);
    if (top > belt + 0.01f) b.Box({0, (belt + top) * 0.5f, 0}, {w, top - belt, L}, look.body);
    const float cabL = L * 0.5f, cz = -L * 0.05f;
    b.Box({0, (top + h) * 0.5f, cz}, {w - 0.2f, h - top, cabL}, glass, look.roof, glass);
    for (float sx : {-1.f, 1.f})
      for (float z : {cz - cabL * 0.5f + 0.05f, cz, cz + cabL * 0.5f - 0.05f})
        b.Box({sx * (w * 0.5f - 0.09f), (top + h) * 0.5f, z}, {0.04f, h - top, 0.1f}, look.roof);
  }
  const float lightY = c + 0.42f;
  FrontLights(b, w, lightY, L * 0.5f + 0.02f);
  RearLights(b, w, lightY + 0.05f, -L * 0.5f - 0.02f, 0.2f);
  b.Box({0, c + 0.3f, -L * 0.5f - 0.03f}, {0.46f, 0.11f, 0.03f}, kPlate);
  Bumper(b, w, c + 0.1f, L * 0.5f, 1, 0.2f);
  Bumper(b, w, c + 0.1f, -L * 0.5f, -1, 0.2f);
  // Wing mirrors.
  const float mirrorZ = look.style == "truck" ? L * 0.5f - 0.5f : look.style == "van" ? L * 0.5f - 1.0f : L * 0.18f;
  const float mirrorY = look.style == "truck" || look.style == "van" ? h * 0.6f : c + 0.95f;
  for (float sx : {-1.f, 1.f}) b.Box({sx * (w * 0.5f + 0.1f), mirrorY, mirrorZ}, {0.18f, 0.16f, 0.08f}, kDark);
  if (withWheels) {
    for (float sx : {-1.f, 1.f})
      for (float z : {axles.front, axles.rear}) b.Wheel({sx * axles.track * 0.5f, r, z}, r, 0.3f, 12, kDark, kChrome);
  }
  return Share(std::move(m));
}

CarAxles CarAxlesOf(const VehicleLook& look) {
  CarAxles a;
  a.track = look.size.x - 0.3f;
  a.front = look.size.z * 0.5f - std::max(1.0f, look.wheelRadius * 1.5f);
  a.rear = -look.size.z * 0.5f + std::max(1.0f, look.wheelRadius * 1.5f);
  return a;
}

CarAxles ScriptedCarAxlesOf(const VehicleLook& look) {
  const float axle = look.size.z * 0.5f - std::max(0.9f, look.wheelRadius * 1.6f);
  return {axle, -axle, look.size.x - 0.3f};
}

std::shared_ptr<const Mesh> WheelMesh(float radius, float width, bool spokes) {
  Mesh m;
  MeshBuilder b(m);
  b.Wheel({0, 0, 0}, radius, width, 14, kDark, kChrome);
  // Spokes on both faces, so a turning wheel shows it turning.
  for (float sx : {-1.f, 1.f})
    for (int k = 0; spokes && k < 5; ++k) {
      const float a = 72.f * static_cast<float>(k);
      b.SetTransform(glm::translate(glm::mat4(1), Vec3(sx * (width * 0.5f + 0.005f), 0, 0)) *
                     glm::mat4_cast(EulerToQuat({a, 0, 0})));
      b.Box({0, radius * 0.33f, 0}, {0.02f, radius * 0.5f, radius * 0.14f}, Color::FromRgba8(90, 92, 98));
    }
  b.SetTransform(glm::mat4(1));
  return Share(std::move(m));
}

VehicleLook ScriptedCarLook(int k) {
  static const Color kPaints[] = {Color::FromRgba8(180, 30, 40), Color::FromRgba8(30, 90, 170),
                                  Color::FromRgba8(230, 230, 230), Color::FromRgba8(40, 140, 70)};
  VehicleLook look;
  look.style = k % 2 ? "van" : "sedan";
  look.size = k % 2 ? Vec3(2.1f, 2.5f, 5.2f) : Vec3(1.9f, 1.6f, 4.6f);
  look.clearance = 0.3f;
  look.body = kPaints[k % 4];
  look.roof = k % 2 ? Color::FromRgba8(235, 235, 235) : look.body;
  look.wheelRadius = 0.35f;
  return look;
}

}  // namespace vt::content
