/*
 * Builds the object trees that the race copies, one for each entry of the vehicle tables.
 * MakeVehicleTemplates loads the tables and calls the bus or traffic maker for each entry; both
 * put an inactive object at the root first and then share AddWheels for the suspension and wheel
 * meshes. MakeBusModel reuses the wheel layout and mirrors of the bus template without the
 * physics. FindTrafficParts later looks children up by the names given here, so a name must be
 * changed on both sides together.
 */
#include "content/vehicle_templates.h"

#include <algorithm>
#include <cmath>

#include "content/autopilot.h"
#include "content/layers.h"
#include "content/mesh_builder.h"
#include "content/racing_line.h"
#include "content/wheel_visual.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vt::content {

namespace {

constexpr float kG = 9.81f;
// The order carries meaning: an odd index is a right wheel and an index below 2 a front one.
// AddWheels and MakeBusModel work out positions from it.
constexpr const char* kWheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};

// What AddWheels needs to place and spring four wheels. The fields have no defaults, so whoever
// makes one must set them all.
struct WheelSetup {
  float radius;
  float suspension;   // travel, m
  float cornerMass;   // sprung mass on each wheel, kg
  float track;        // distance between the left and right wheels
  float front, rear;  // axle positions along z
  int layer;
};

// Springs that hold the vehicle at half travel, damped to settle without bouncing.
JointSpring SpringFor(float cornerMass, float travel) {
  JointSpring s;
  // At half travel the spring force equals the weight on the wheel. An 11000 kg bus has 2750 kg on
  // each corner and 0.3 m of travel, so 2750 * 9.81 / 0.15 = 179850 N/m.
  s.spring = cornerMass * kG / (0.5f * travel);
  // Critical damping is 2 * sqrt(spring * mass); this takes 0.45 of it, so the body gives a little
  // and then settles.
  s.damper = 0.45f * 2.f * std::sqrt(s.spring * cornerMass);
  return s;
}

// The cap takes over above a radius of about 0.64: 0.5 gives a width of 0.35, while 0.75 would
// give 0.525 and is held at 0.45.
float WheelWidth(float radius) { return std::min(0.45f, radius * 0.7f); }

// The two meshes are made once and shared by all four wheels. The visible mesh sits on a child of
// the collider's object because WheelVisual reads the WheelCollider from its parent and moves only
// its own object.
void AddWheels(GameObject& root, const WheelSetup& w, float wheelMass) {
  auto mesh = WheelMesh(w.radius, WheelWidth(w.radius));
  auto far = WheelMesh(w.radius, WheelWidth(w.radius), false);
  for (int i = 0; i < 4; ++i) {
    GameObject* obj = GameObject::Create(kWheelNames[i], &root);
    obj->setLayer(w.layer);
    // Left wheels lie at negative x, right wheels at positive x, each half the track from the
    // middle.
    float x = (i % 2 ? 0.5f : -0.5f) * w.track;
    float z = i < 2 ? w.front : w.rear;
    // The object is the top of the suspension; at rest the tyre meets y = 0.
    obj->transform().setLocalPosition({x, w.radius + 0.5f * w.suspension, z});
    auto* wc = obj->AddComponent<WheelCollider>();
    wc->setRadius(w.radius);
    wc->setMass(wheelMass);
    wc->setSuspensionDistance(w.suspension);
    wc->setSuspensionSpring(SpringFor(w.cornerMass, w.suspension));
    GameObject* m = GameObject::Create("Mesh", obj);
    // Half the travel below the suspension's top puts the wheel's centre one radius above the
    // ground, its rest position. WheelVisual overwrites this each frame, except in a run that
    // builds no meshes.
    m->transform().setLocalPosition({0, -0.5f * w.suspension, 0});
    auto* r = m->AddComponent<MeshRenderer>();
    r->setSharedMesh(mesh);
    r->setFarMesh(far, kWheelSpokesDistance);
    m->AddComponent<WheelVisual>();
  }
}

// A bus's wheels: where they sit under its body.
WheelSetup BusWheels(const BusSpec& entry) {
  const VehicleLook& look = entry.look;
  const BusAxles axles = BusAxlesOf(look);
  WheelSetup w;
  w.radius = look.wheelRadius;
  w.suspension = 0.3f;
  // An even quarter of the mass on each wheel, wherever the axles are; SpringFor sizes the springs
  // from it.
  w.cornerMass = entry.mass * 0.25f;
  w.track = axles.track;
  w.front = axles.front;
  w.rear = axles.rear;
  w.layer = kDefaultLayer;
  return w;
}

// The side mirrors' glass, "SideMirror_L" and "SideMirror_R": objects of
// their own, so that a scene can make them reflect.
void AddSideMirrors(GameObject& bus, const VehicleLook& look) {
  for (float side : {-1.f, 1.f}) {
    const MirrorMount mount = BusMirrorMount(look, side);
    GameObject* glass = GameObject::Create(side < 0 ? "SideMirror_L" : "SideMirror_R", &bus);
    glass->transform().setLocalPosition(mount.position);
    glass->transform().setLocalEulerAngles({mount.pitchDegrees, mount.yawDegrees, 0});
    glass->AddComponent<MeshRenderer>()->setSharedMesh(MirrorGlassMesh(mount.size, Color::FromRgba8(170, 190, 205)));
  }
}

// Switched off straight after creation, so that the components the makers add next go into an
// inactive tree.
GameObject* Holder(const std::string& name, GameObject* parent) {
  GameObject* t = GameObject::Create(name, parent);
  t->SetActive(false);
  return t;
}

}  // namespace

// Here the inactive root is the bus itself, unlike traffic, where the root only holds the vehicle.
// Player and opponent buses share everything up to the driver block at the end.
GameObject* MakeBusTemplate(const BusSpec& entry, bool opponent, const std::string& name, GameObject* parent) {
  const VehicleLook& look = entry.look;
  GameObject* bus = Holder(name, parent);
  bus->setLayer(kVehicleLayer);
  auto* body = bus->AddComponent<Rigidbody>();
  body->setMass(entry.mass);
  body->setDrag(0.02f);
  body->setAngularDrag(0.3f);
  body->setInterpolation(RigidbodyInterpolation::Interpolate);
  // Low, between the axles: a bus carries its engine and batteries underneath.
  body->setCenterOfMass({0, look.clearance + 0.45f, 0});
  auto* box = bus->AddComponent<BoxCollider>();
  // The box reaches from the clearance height to the roof, leaving the space below to the wheels.
  // With clearance 0.3 and height 3.1 it is 2.8 tall and centred at 1.7.
  box->setCenter({0, look.clearance + (look.size.y - look.clearance) * 0.5f, 0});
  box->setSize({look.size.x, look.size.y - look.clearance, look.size.z});

  GameObject* model = GameObject::Create("Body", bus);
  model->AddComponent<MeshRenderer>()->setSharedMesh(BusBodyMesh(look));

  // Wheel mass grows slightly with the bus: 11000 kg gives 60 + 44 = 104 kg each.
  AddWheels(*bus, BusWheels(entry), 60 + entry.mass * 0.004f);
  AddSideMirrors(*bus, look);

  auto* vc = bus->AddComponent<VehicleController>();
  vc->setTopSpeed(entry.topSpeed);
  // Changes a copy and sets it back, so the controller's other engine values are kept.
  EngineSpec engine = vc->engine();
  engine.maxTorque = entry.engineTorque;
  vc->setEngine(engine);
  // Brakes and anti-roll scale with mass, so heavy and light buses behave alike: 11000 kg gives
  // 17600 here and 66000 below.
  vc->setMaxBrakeTorque(entry.mass * 1.6f);
  vc->setAntiRoll(entry.mass * 6.f);
  vc->setPlayerControlled(!opponent);

  if (opponent) {
    auto* driver = bus->AddComponent<AIDriver>();
    // The same limit as the controller's top speed, so the driver does not aim for more than the
    // bus is set to reach.
    driver->setMaxSpeed(entry.topSpeed);
    // Its own lane, left of the centre (it starts on the left): it passes
    // the player and traffic with a gap instead of pushing through.
    KeepClearOfTraffic(*driver, -kOpponentLane);
    // A shade more careful in bends than the autopilot: a fair match for a
    // player on the keys.
    driver->setCornerGrip(kOpponentCornerGrip);
    bus->AddComponent<RacingLine>();
    GameObject* label = GameObject::Create("MyPosi", bus);
    // Floats 1.2 above the roof. Only the style is set here, not the words.
    label->transform().setLocalPosition({0, look.size.y + 1.2f, 0});
    auto* text = label->AddComponent<Text>();
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::White();
    text->bold = true;
  }
  return bus;
}

// Uses the same BusWheels and AddSideMirrors as the template, so the shown bus matches the raced
// one. It is created without Holder and therefore stays active.
GameObject* MakeBusModel(const BusSpec& entry, const std::string& name, GameObject* parent) {
  GameObject* bus = GameObject::Create(name, parent);
  GameObject::Create("Body", bus)->AddComponent<MeshRenderer>()->setSharedMesh(BusBodyMesh(entry.look));
  const WheelSetup w = BusWheels(entry);
  auto mesh = WheelMesh(w.radius, WheelWidth(w.radius));
  for (int i = 0; i < 4; ++i) {
    GameObject* wheel = GameObject::Create(kWheelNames[i], bus);
    // Resting on the ground, as the race's wheels do at half travel.
    wheel->transform().setLocalPosition({(i % 2 ? 0.5f : -0.5f) * w.track, w.radius, i < 2 ? w.front : w.rear});
    // The mesh goes straight on the wheel object: with no suspension there is nothing for a
    // WheelVisual to follow.
    wheel->AddComponent<MeshRenderer>()->setSharedMesh(mesh);
  }
  AddSideMirrors(*bus, entry.look);
  return bus;
}

// Returns the inactive holder, not the vehicle. Code that wants the parts must pass its child
// "Vehicle" to FindTrafficParts.
GameObject* MakeTrafficTemplate(const TrafficSpec& entry, const std::string& name, GameObject* parent) {
  const VehicleLook& look = entry.look;
  GameObject* holder = Holder(name, parent);
  GameObject* car = GameObject::Create("Vehicle", holder);
  car->setTag("AI");
  car->setLayer(kVehicleLayer);
  auto* body = car->AddComponent<Rigidbody>();
  body->setMass(entry.mass);
  body->setAngularDrag(0.3f);
  body->setCenterOfMass({0, entry.centerOfMassY, 0});
  auto* box = car->AddComponent<BoxCollider>();
  box->setCenter({0, look.clearance + (look.size.y - look.clearance) * 0.5f, 0});
  box->setSize({look.size.x, look.size.y - look.clearance, look.size.z});

  GameObject* model = GameObject::Create("Body", car);
  model->AddComponent<MeshRenderer>()->setSharedMesh(CarBodyMesh(look));

  const CarAxles axles = CarAxlesOf(look);
  WheelSetup w;
  w.radius = look.wheelRadius;
  // Shorter travel than a bus. At the default 2500 kg each corner carries 625 kg, which gives a
  // spring of 625 * 9.81 / 0.1 = 61312.5 N/m.
  w.suspension = 0.2f;
  w.cornerMass = entry.mass * 0.25f;
  w.track = axles.track;
  w.front = axles.front;
  w.rear = axles.rear;
  w.layer = kWheelLayer;
  AddWheels(*car, w, 40);

  // Look-ahead ray origins just ahead of the front bumper, at about bonnet
  // height, all facing forward.
  const float front = look.size.z * 0.5f + 0.3f, y = look.clearance + 0.6f;
  const char* rays[3] = {"Raycastobj", "RaycastobjLeft", "RaycastobjRight"};
  // In the order of `rays`: centre, left, right. The outer two sit 0.15 inside the body's sides,
  // so a 2.1 wide van has them at -0.9 and 0.9.
  const float xs[3] = {0, -(look.size.x * 0.5f - 0.15f), look.size.x * 0.5f - 0.15f};
  for (int i = 0; i < 3; ++i) {
    GameObject* r = GameObject::Create(rays[i], car);
    r->transform().setLocalPosition({xs[i], y, front});
  }
  Mesh lightMesh;
  MeshBuilder(lightMesh).Box({0, 0, 0}, {0.3f, 0.2f, 0.05f}, Color::FromRgba8(255, 40, 30));
  // Both lights share this mesh. `lightMesh` has been moved from and must not be used afterwards.
  auto light = Share(std::move(lightMesh));
  for (float sx : {-1.f, 1.f}) {
    GameObject* l = GameObject::Create(sx < 0 ? "BrakeLight_L" : "BrakeLight_R", car);
    l->transform().setLocalPosition(
        {sx * (look.size.x * 0.5f - 0.35f), look.clearance + 0.75f, -look.size.z * 0.5f - 0.1f});
    auto* r = l->AddComponent<MeshRenderer>();
    r->setSharedMesh(light);
    // Unlit, so the red does not depend on the scene's light.
    r->setUnlit(true);
  }
  return holder;
}

// The loaders return kPlayerBusCount player buses and at least one opponent and one traffic
// vehicle, so none of the three lists ends up empty. Names count from 1, indices from 0.
VehicleTemplates MakeVehicleTemplates(GameObject* parent) {
  VehicleTemplates t;
  std::vector<BusSpec> buses = LoadPlayerBuses();
  for (size_t i = 0; i < buses.size(); ++i)
    t.buses.push_back(MakeBusTemplate(buses[i], false, "Bus_" + std::to_string(i + 1), parent));
  std::vector<BusSpec> rivals = LoadOpponentBuses();
  for (size_t i = 0; i < rivals.size(); ++i)
    t.opponents.push_back(MakeBusTemplate(rivals[i], true, "AIBus_" + std::to_string(i + 1), parent));
  std::vector<TrafficSpec> traffic = LoadTrafficVehicles();
  for (size_t i = 0; i < traffic.size(); ++i)
    t.traffic.push_back(MakeTrafficTemplate(traffic[i], "Traffic_" + std::to_string(i + 1), parent));
  return t;
}

// True only when all ten parts were found; check it before using the pointers, as one missing
// child leaves a null.
bool TrafficParts::complete() const {
  return frontLeft && frontRight && rearLeft && rearRight && body && ray && rayLeft && rayRight && brakeLights[0] &&
         brakeLights[1];
}

// The pointers are borrowed from the vehicle and are good only while it exists. A missing part
// gives null and the search goes on.
TrafficParts FindTrafficParts(GameObject& vehicle) {
  TrafficParts p;
  auto child = [&](const char* n) -> GameObject* {
    Transform* t = vehicle.transform().Find(n);
    return t ? t->gameObject() : nullptr;
  };
  // Null both when the child is missing and when it has no WheelCollider.
  auto wheel = [&](const char* n) -> WheelCollider* {
    GameObject* g = child(n);
    return g ? g->GetComponent<WheelCollider>() : nullptr;
  };
  p.frontLeft = wheel("Wheel_FL");
  p.frontRight = wheel("Wheel_FR");
  p.rearLeft = wheel("Wheel_RL");
  p.rearRight = wheel("Wheel_RR");
  p.body = child("Body");
  p.ray = child("Raycastobj");
  p.rayLeft = child("RaycastobjLeft");
  p.rayRight = child("RaycastobjRight");
  p.brakeLights[0] = child("BrakeLight_L");
  p.brakeLights[1] = child("BrakeLight_R");
  return p;
}

}  // namespace vt::content
