#include "content/vehicle_models.h"

#include <algorithm>

#include "content/mesh_builder.h"

namespace vt::content {

namespace {

const Color kDark = Color::FromRgba8(30, 30, 32);
const Color kHeadlight = Color::FromRgba8(255, 250, 220);
const Color kTail = Color::FromRgba8(200, 20, 20);

void Lights(MeshBuilder& b, float w, float y, float front, float back) {
  for (float sx : {-1.f, 1.f}) {
    b.Box({sx * (w * 0.5f - 0.3f), y, front}, {0.35f, 0.22f, 0.06f}, kHeadlight);
    b.Box({sx * (w * 0.5f - 0.3f), y, back}, {0.3f, 0.25f, 0.06f}, kTail);
  }
}

}  // namespace

std::shared_ptr<const Mesh> BusBodyMesh(const VehicleLook& look) {
  Mesh m;
  MeshBuilder b(m);
  const float w = look.size.x, h = look.size.y, L = look.size.z, c = look.clearance;
  float hoodL = look.style == "school" ? 1.6f : 0.f;
  float bodyL = L - hoodL;
  float zc = -hoodL * 0.5f;  // centre of the passenger box
  b.Box({0, c + (h - c) * 0.5f, zc}, {w, h - c, bodyL}, look.body, look.roof, look.body);
  if (hoodL > 0) b.Box({0, c + 0.6f, L * 0.5f - hoodL * 0.5f}, {w * 0.9f, 1.2f, hoodL}, look.body);
  // Windows: one band, two on a double-decker.
  int bands = look.style == "double" ? 2 : 1;
  float bandH = look.style == "coach" ? 1.0f : 0.9f;
  for (int k = 0; k < bands; ++k) {
    float top = h - 0.25f - static_cast<float>(k) * (h - c) * 0.45f;
    b.Box({0, top - bandH * 0.5f, zc - bodyL * 0.04f}, {w + 0.04f, bandH, bodyL * 0.82f}, look.windows);
  }
  float screenH = look.style == "coach" ? 1.4f : 1.1f;
  b.Box({0, h - 0.3f - screenH * 0.5f, zc + bodyL * 0.5f + 0.02f}, {w - 0.3f, screenH, 0.04f}, look.windows);
  b.Box({0, h - 0.5f, zc - bodyL * 0.5f - 0.02f}, {w - 0.5f, 0.7f, 0.04f}, look.windows);
  // Stripe along both sides, bumpers, destination board, lights.
  b.Box({0, c + (h - c) * 0.32f, zc}, {w + 0.05f, 0.25f, bodyL * 0.98f}, look.stripe);
  if (look.style == "school") b.Box({0, c + (h - c) * 0.5f, zc}, {w + 0.05f, 0.12f, bodyL * 0.98f}, look.stripe);
  b.Box({0, c + 0.15f, L * 0.5f + 0.05f}, {w, 0.3f, 0.15f}, kDark);
  b.Box({0, c + 0.15f, -L * 0.5f - 0.05f}, {w, 0.3f, 0.15f}, kDark);
  if (look.style != "school")
    b.Box({0, h - 0.22f, zc + bodyL * 0.5f + 0.03f}, {w * 0.6f, 0.22f, 0.04f}, Color::FromRgba8(255, 160, 20));
  Lights(b, w, c + 0.5f, L * 0.5f + 0.06f, -L * 0.5f - 0.06f);
  return Share(std::move(m));
}

std::shared_ptr<const Mesh> CarBodyMesh(const VehicleLook& look, bool withWheels) {
  Mesh m;
  MeshBuilder b(m);
  const float w = look.size.x, h = look.size.y, L = look.size.z, c = look.clearance;
  if (look.style == "truck") {
    // A cab at the front and a box behind it.
    float cabL = 2.4f;
    b.Box({0, c + (h * 0.8f - c) * 0.5f, L * 0.5f - cabL * 0.5f}, {w, h * 0.8f - c, cabL}, look.body, look.roof,
          look.body);
    b.Box({0, h * 0.8f - 0.55f, L * 0.5f + 0.02f}, {w - 0.3f, 0.8f, 0.04f}, look.windows);
    b.Box({0, c + (h - c) * 0.5f + 0.1f, -cabL * 0.5f}, {w + 0.1f, h - c - 0.2f, L - cabL - 0.2f}, look.roof, look.roof,
          look.roof);
    b.Box({0, c + (h - c) * 0.35f, -cabL * 0.5f}, {w + 0.14f, 0.3f, L - cabL - 0.3f}, look.stripe);
  } else if (look.style == "pickup") {
    float cabL = L * 0.42f;
    b.Box({0, c + 0.45f, 0}, {w, 0.9f, L}, look.body);
    b.Box({0, c + 0.9f + (h - c - 0.9f) * 0.5f, L * 0.08f}, {w - 0.1f, h - c - 0.9f, cabL}, look.windows, look.body,
          look.windows);
    for (float sx : {-1.f, 1.f})
      b.Box({sx * (w * 0.5f - 0.08f), c + 1.1f, -L * 0.3f}, {0.16f, 0.4f, L * 0.38f}, look.body);
    b.Box({0, c + 1.1f, -L * 0.5f + 0.08f}, {w, 0.4f, 0.16f}, look.body);
  } else if (look.style == "van") {
    b.Box({0, c + (h - c) * 0.5f, 0}, {w, h - c, L}, look.body, look.roof, look.body);
    b.Box({0, h - 0.65f, L * 0.5f + 0.02f}, {w - 0.3f, 0.8f, 0.04f}, look.windows);
    b.Box({0, h - 0.65f, L * 0.28f}, {w + 0.04f, 0.7f, L * 0.25f}, look.windows);
    b.Box({0, c + (h - c) * 0.35f, 0}, {w + 0.05f, 0.2f, L * 0.98f}, look.stripe);
  } else {
    // A saloon: body and a glass cabin.
    b.Box({0, c + 0.4f, 0}, {w, 0.8f, L}, look.body);
    b.Box({0, c + 0.8f + (h - c - 0.8f) * 0.5f, -L * 0.05f}, {w - 0.2f, h - c - 0.8f, L * 0.5f}, look.windows,
          look.roof, look.windows);
  }
  b.Box({0, c + 0.1f, L * 0.5f + 0.05f}, {w, 0.2f, 0.1f}, kDark);
  b.Box({0, c + 0.1f, -L * 0.5f - 0.05f}, {w, 0.2f, 0.1f}, kDark);
  Lights(b, w, c + 0.45f, L * 0.5f + 0.06f, -L * 0.5f - 0.06f);
  if (withWheels) {
    float r = look.wheelRadius, axle = L * 0.5f - std::max(0.9f, r * 1.6f);
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f})
        b.Wheel({sx * (w * 0.5f - 0.15f), r, sz * axle}, r, 0.3f, 12, kDark, Color::FromRgba8(170, 170, 175));
  }
  return Share(std::move(m));
}

std::shared_ptr<const Mesh> WheelMesh(float radius, float width) {
  Mesh m;
  MeshBuilder b(m);
  b.Wheel({0, 0, 0}, radius, width, 14, kDark, Color::FromRgba8(170, 170, 175));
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
