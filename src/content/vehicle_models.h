#pragma once
// Low-poly looks of the game's vehicles, as meshes in the vehicle's own
// space: origin on the ground between the axles, +Z forward, +Y up.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/ui/color.h"

namespace vt::content {

struct VehicleLook {
  // Buses: "city", "coach", "double", "school", "mini". Cars: "van", "truck",
  // "pickup", "sedan". Unknown styles draw as "city" or "sedan".
  std::string style = "city";
  Vec3 size{2.5f, 3.2f, 11};  // width, height (from the ground), length
  Color body = Color::FromRgba8(230, 180, 30);
  Color stripe = Color::FromRgba8(40, 40, 44);
  Color roof = Color::FromRgba8(240, 240, 240);
  Color windows = Color::FromRgba8(40, 60, 80);
  float clearance = 0.45f;  // ground to the body's underside
  float wheelRadius = 0.55f;
};

std::shared_ptr<const Mesh> BusBodyMesh(const VehicleLook& look);
// withWheels: the wheels drawn into the body (for vehicles without wheel objects).
std::shared_ptr<const Mesh> CarBodyMesh(const VehicleLook& look, bool withWheels = false);
// A wheel centred on its object, its axle along X.
std::shared_ptr<const Mesh> WheelMesh(float radius, float width);
// The k-th scripted car on a track (the looks cycle).
VehicleLook ScriptedCarLook(int k);

}  // namespace vt::content
