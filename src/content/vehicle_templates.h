#pragma once
// Vehicle templates: inactive object trees that the race copies.
//
// Bus ("Bus_<n>" / "AIBus_<n>"), on the vehicle layer:
//   root   Rigidbody, BoxCollider (the body; the race tags it "Player" or "AI"),
//          VehicleController (topSpeed from the table); opponents also carry an
//          AIDriver (keeping kOpponentLane left of the line, clear of other
//          vehicles) and a RacingLine
//   "Body"                       MeshRenderer
//   "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"   WheelCollider, each with a
//          child "Mesh" (MeshRenderer + WheelVisual)
//   "SideMirror_L", "SideMirror_R"  MeshRenderer: the side mirrors' glass (a
//          flat rectangle facing the object's forward, which looks back)
//   "MyPosi"                     opponents only: a Text label above the bus
// Traffic ("Traffic_<n>"): the root is a plain holder; its first child
// "Vehicle" is the vehicle (tag "AI", vehicle layer): Rigidbody, BoxCollider,
// with children "Body" (MeshRenderer, the paint target), "Wheel_FL",
// "Wheel_FR", "Wheel_RL", "Wheel_RR" (WheelCollider, wheel layer, radius 0.75),
// the look-ahead ray origins "Raycastobj" (front centre), "RaycastobjLeft",
// "RaycastobjRight" (front corners), all facing forward, and "BrakeLight_L",
// "BrakeLight_R" (MeshRenderers).
#include <string>
#include <vector>

#include "content/vehicle_tables.h"

namespace vt {
class GameObject;
class WheelCollider;
}  // namespace vt

namespace vt::content {

// How far left of the racing line an opponent bus keeps (its own lane).
inline constexpr float kOpponentLane = 3;
// The lateral grip (g) an opponent plans its bends with.
inline constexpr float kOpponentCornerGrip = 0.40f;

GameObject* MakeBusTemplate(const BusSpec& entry, bool opponent, const std::string& name, GameObject* parent = nullptr);
GameObject* MakeTrafficTemplate(const TrafficSpec& entry, const std::string& name, GameObject* parent = nullptr);
// A bus's look alone, for showing it (the garage): "Body", the four wheels
// ("Wheel_FL", ...) with their meshes where the template has them, on the
// ground, and the side mirrors' glass, with no physics. Active.
GameObject* MakeBusModel(const BusSpec& entry, const std::string& name, GameObject* parent = nullptr);

// Every vehicle template of the game, built from the tables, under an
// inactive holder each (so nothing of them runs until copied).
struct VehicleTemplates {
  std::vector<GameObject*> buses;      // the race's ALLBUSES: bus n at n - 1
  std::vector<GameObject*> opponents;  // ALLAIBUSES
  std::vector<GameObject*> traffic;    // AllAiTraffic
};
VehicleTemplates MakeVehicleTemplates(GameObject* parent = nullptr);

// The parts of a traffic vehicle ("Vehicle" under a traffic template, or a copy).
struct TrafficParts {
  WheelCollider* frontLeft = nullptr;
  WheelCollider* frontRight = nullptr;
  WheelCollider* rearLeft = nullptr;
  WheelCollider* rearRight = nullptr;
  GameObject* body = nullptr;
  GameObject* ray = nullptr;
  GameObject* rayLeft = nullptr;
  GameObject* rayRight = nullptr;
  GameObject* brakeLights[2] = {nullptr, nullptr};
  bool complete() const;
};
TrafficParts FindTrafficParts(GameObject& vehicle);

}  // namespace vt::content
