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

// Where a bus's wheels sit under its body: the axles along z and the
// distance between the left and right wheels. The physics and the body's
// wheel arches both use it.
struct BusAxles {
  float front = 0, rear = 0, track = 0;
};
BusAxles BusAxlesOf(const VehicleLook& look);

// A side mirror's glass on a vehicle, in the vehicle's space: its centre,
// its heading (degrees about +Y; the glass faces the object's forward, so
// about 180 looks back), its tilt (degrees about +X; above 0 it looks down)
// and its width and height.
struct MirrorMount {
  Vec3 position{0};
  float yawDegrees = 180;
  float pitchDegrees = 0;
  Vec2 size{0.4f, 0.6f};
};
// side -1: left, 1: right.
MirrorMount BusMirrorMount(const VehicleLook& look, float side);
// A mirror's glass: a flat rectangle in its local x-y plane facing +Z.
std::shared_ptr<const Mesh> MirrorGlassMesh(const Vec2& size, const Color& glass);

// The body with its windows, doors, wheel arches, bumpers, lights and the
// mirrors' housings (the glass is an object of its own).
std::shared_ptr<const Mesh> BusBodyMesh(const VehicleLook& look);
// A car's or truck's axles (a traffic vehicle's wheel objects sit there),
// and those of a scripted car, whose wheels are drawn into its body.
struct CarAxles {
  float front = 0, rear = 0, track = 0;
};
CarAxles CarAxlesOf(const VehicleLook& look);
CarAxles ScriptedCarAxlesOf(const VehicleLook& look);
// withWheels: the wheels drawn into the body (for vehicles without wheel objects).
std::shared_ptr<const Mesh> CarBodyMesh(const VehicleLook& look, bool withWheels = false);
// A wheel centred on its object, its axle along X; with spokes on its faces
// (without, for afar: the spokes are most of its triangles).
std::shared_ptr<const Mesh> WheelMesh(float radius, float width, bool spokes = true);
// Beyond this distance a wheel is drawn without its spokes (a few pixels across).
inline constexpr float kWheelSpokesDistance = 30;
// The k-th scripted car on a track (the looks cycle).
VehicleLook ScriptedCarLook(int k);

}  // namespace vt::content
