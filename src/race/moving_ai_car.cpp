#include "race/moving_ai_car.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth_clips.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/waypoint_container.h"
#include "race/ingame_manager.h"
#include "race/look_ahead_targets.h"
#include "race/ui_manager.h"

namespace vt {

namespace {

constexpr const char* kCheckTimer = "CheckPlayer";
// The centre ray serves all three checks: it is cast as far as the longest.
constexpr float kCentreReach = std::max({MovingAICar::kFollowRay, MovingAICar::kSignalRay, MovingAICar::kQueueRay});
// What the centre ray's checks look for: vehicles and signals.
constexpr unsigned kCentreKinds = LookAheadTargets::kVehicles | LookAheadTargets::kSignals;

bool Tagged(const GameObject* g, const char* tag) { return g && g->CompareTag(tag); }

// Yaw difference in degrees, 0 to 180. Taken the short way round, so that a
// signal facing the same way as the vehicle never counts as facing it
// whichever side of 0 the two yaws fall.
float YawDifference(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.f);
  return d > 180 ? 360 - d : d;
}

void PlayLoop(AudioSource* source, const AudioClipPtr& clip, float volume, float minDistance, float maxDistance) {
  if (!source) return;
  source->clip = clip;
  source->loop = true;
  source->dopplerLevel = 0;
  source->volume = volume;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  if (clip) source->Play();
}

}  // namespace

// ---- creation and start ----

void MovingAICar::Awake() {
  if (waypointContainer) return;
  if (!EndWay) {
    GameObject* c = GameObject::Find("AI_START_WAYPOINT");
    waypointContainer = c ? c : GameObject::Find("Waypoints_TRACK");
  } else {
    waypointContainer = GameObject::Find("AI_END_WAYPOINT");
  }
}

void MovingAICar::Start() {
  if (!CarBodyMaterial.empty() && CarBody)
    if (auto* r = CarBody->GetComponent<MeshRenderer>())
      r->setColor(
          CarBodyMaterial[static_cast<size_t>(Random::RangeExclusive(0, static_cast<int>(CarBodyMaterial.size())))]);

  body_ = gameObject()->GetComponent<Rigidbody>();
  if (body_) {
    body_->ResetCenterOfMass();
    Vec3 com = body_->centerOfMass();
    com.y = vehicleCenterOfMass;
    body_->setCenterOfMass(com);
    body_->setInterpolation(RigidbodyInterpolation::Interpolate);
    startDrag_ = body_->drag();
    startMass_ = body_->mass();
  }
  startLocalPosition_ = transform().localPosition();
  startLocalRotation_ = transform().localRotation();
  startStrength_ = Speedofvehicle;

  Setwheelstatus(false);
  Physics::IgnoreLayerCollision(kVehicleLayer, kGroundLayer, false);

  PlayLoop(Thisaudio.get(), Vehiclesound, 0.75f, 20, 25);
  PlayLoop(Siresound.get(), Sirensoundclip, 0.15f, 15, 20);

  SetBrakeLights(false);
  Debug::Log("Start....");
  InvokeRepeating([this] { CheckPlayer(); }, 1, 1, kCheckTimer);
}

// ---- waiting ----

void MovingAICar::CheckPlayer() {
  if (body_) body_->setIsKinematic(true);
  IngameManager* race = IngameManager::Obj.get();
  GameObject* player = race ? race->_player.get() : nullptr;
  if (player && glm::distance(player->transform().position(), transform().position()) < kWakeDistance) MoveNow();
}

void MovingAICar::MoveNow() {
  Debug::Log("Move Now....");
  GetWaypointsAI();
  Ismoving = true;
  Setwheelstatus(true);
  Speedofvehicle = static_cast<float>(Random::RangeInclusive(10, 49));
  if (body_) body_->setIsKinematic(false);
  CancelInvoke(kCheckTimer);
}

void MovingAICar::GetWaypointsAI() {
  waypoints.clear();
  if (GameObject* container = waypointContainer.get()) {
    const auto& children = container->transform().children();
    waypoints.reserve(children.size());
    for (Transform* t : children) waypoints.emplace_back(t->gameObject());
    if (Istwoway) std::reverse(waypoints.begin(), waypoints.end());
    for (const Ref<GameObject>& w : waypoints)
      if (auto* r = w->GetComponent<MeshRenderer>()) r->setEnabled(false);
  }
  if (!Isonlyonce) {
    GameObject* hit = Look(OriginOf(Raycastobj), kWaypointRay);
    if (Tagged(hit, "Waypoint")) {
      waypointname = hit->name();
      Isonlyonce = true;
    }
  }
  for (size_t i = 0; i < waypoints.size(); ++i)
    if (waypoints[i] && waypoints[i]->name() == waypointname) {
      currentWaypoint = static_cast<int>(i);
      break;
    }
}

// ---- each frame ----

void MovingAICar::LateUpdate() {
  if (!waypointContainer) return;
  if (UIManager* ui = UIManager::Obj.get())
    if (ui->isGamePaused || ui->IsLevelComplete || ui->IsLevelFail || ui->isAiReached) {
      // Held: no engine force either, so the vehicle moves on only under
      // physics instead of running on under its last torque.
      for (WheelCollider* w : Wheels())
        if (w && w->motorTorque() != 0) w->setMotorTorque(0);
      return;
    }

  if (Input::GetKeyDown(KeyCode::Space)) {
    GetWaypointsAI();
    Ismoving = true;
    Setwheelstatus(true);
  }

  CheckRedSignal();

  const int count = static_cast<int>(waypoints.size());
  if (IsRedSignal || currentWaypoint >= count - 1 || !Ismoving || !Isgrounded || !body_ || Time::timeScale() < 1)
    return;
  NavigateTowardsWaypoint();
  const float angle = steeringSharpness * inputSteer;
  if (WheelCollider* w = FrontLeftWheel.get()) w->setSteerAngle(angle);
  if (WheelCollider* w = FrontRightWheel.get()) w->setSteerAngle(angle);
  // At the end of its line. A closed line starts again from the anchored
  // waypoint; on an open one that waypoint lies back where the vehicle came
  // from, across the land and against the traffic, so it parks instead.
  if (!Ismoving && LineLoops()) MoveAIenemyCar();
}

void MovingAICar::NavigateTowardsWaypoint() {
  const int count = static_cast<int>(waypoints.size());
  if (Istwoway ? currentWaypoint < 2 : currentWaypoint >= count - 1) return;
  if (currentWaypoint < 0 || currentWaypoint >= count || !body_) return;

  const float v = glm::length(body_->velocity());
  if (v >= kSpeedLimit) {
    body_->setDrag(body_->drag() + 1);
  } else if (!Isslowdown) {
    body_->setDrag(v / 10);
    for (WheelCollider* w : Wheels())
      if (w) w->setMotorTorque(Speedofvehicle * kTorquePerStrength);
  }

  GameObject* target = waypoints[static_cast<size_t>(currentWaypoint)].get();
  if (!target) return;
  Vec3 at = target->transform().position();
  at.y = transform().position().y;
  const Vec3 p = transform().InverseTransformPoint(at);
  const float distance = glm::length(p);
  inputSteer = distance > 1e-4f ? p.x / distance : 0;

  if (distance < kWaypointReach) {
    ++currentWaypoint;
    if (currentWaypoint >= count - 1) {
      Ismoving = false;
      body_->setDrag(10);
      body_->setVelocity(Vec3(0));
      Setwheelstatus(false);
    }
  }
}

bool MovingAICar::LineLoops() const {
  GameObject* c = waypointContainer.get();
  auto* line = c ? c->GetComponent<WaypointContainer>() : nullptr;
  return line && line->loop();
}

void MovingAICar::MoveAIenemyCar() {
  if (body_) body_->Sleep();
  Setwheelstatus(true);
  Ismoving = true;
  GetWaypointsAI();
  Speedofvehicle += 30;
  Invoke([this] { Makenormalspeed(); }, 3, "Makenormalspeed");
  if (AudioSource* a = Thisaudio.get()) a->volume = 0.75f;
  Setmass(1500);
}

void MovingAICar::Makenormalspeed() {
  Speedofvehicle -= 35;
  Setmass(1000);
}

// ---- look-ahead ----

MovingAICar::RayOrigin MovingAICar::OriginOf(const Ref<GameObject>& origin) {
  GameObject* o = origin.get();
  if (!o) return {};
  const Transform& t = o->transform();
  return {true, t.position(), t.forward()};
}

MovingAICar::Sight MovingAICar::LookFor(const RayOrigin& origin, float distance) {
  if (!origin.set) return {};
  RaycastHit hit;
  if (!Physics::Raycast(origin.position, origin.forward, hit, distance)) return {};
  return {hit.gameObject(), hit.distance};
}

std::array<MovingAICar::RayOrigin, 3> MovingAICar::Origins() const {
  const std::array<const GameObject*, 3> objects{Raycastobj.get(), RaycastobjLeft.get(), RaycastobjRight.get()};
  std::array<RayOrigin, 3> out{};
  // What position() and forward() work out, with the parent's part taken
  // once, and a forward reused for the same local rotation (compared bit for
  // bit, so even the signs of zeros are the same).
  const Transform* parent = nullptr;
  glm::mat4 world{1};
  Quat rotation{1, 0, 0, 0}, local{1, 0, 0, 0};
  Vec3 forward{0};
  bool haveForward = false;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    const Transform& t = objects[i]->transform();
    if (!t.parent()) {
      out[i] = {true, t.position(), t.forward()};
      continue;
    }
    if (t.parent() != parent) {
      parent = t.parent();
      world = parent->localToWorldMatrix();
      rotation = parent->rotation();
      haveForward = false;
    }
    if (!haveForward || std::memcmp(&local, &t.localRotation(), sizeof local) != 0) {
      local = t.localRotation();
      forward = (rotation * local) * kForward;
      haveForward = true;
    }
    out[i] = {true, Vec3(world * Vec4(t.localPosition(), 1)), forward};
  }
  return out;
}

uint32_t MovingAICar::MayMeet(const std::array<RayOrigin, 3>& origins) const {
  if (IsShowLogs || castEveryRay) return 7;  // the debug lines name whatever the rays meet
  std::array<LookAheadTargets::Ray, 3> rays{};
  for (size_t i = 0; i < rays.size(); ++i) {
    if (!origins[i].set) continue;  // nothing cast: kinds left 0
    const bool centre = i == 0;
    rays[i] = {origins[i].position, origins[i].forward, centre ? kCentreReach : kFollowRay,
               centre ? kCentreKinds : unsigned{LookAheadTargets::kVehicles}};
  }
  return LookAheadTargets::Of(gameObject()->engine()).MayMeet(rays);
}

bool MovingAICar::CentreHidden(const RayOrigin& middle) const {
  if (IsShowLogs || castEveryRay || !middle.set) return false;
  // The vehicle counts a waypoint reached kWaypointReach before it: the ray
  // mostly meets the last one reached, else the one before or the next.
  const int count = static_cast<int>(waypoints.size());
  for (int step : {-1, -2, 0}) {
    const int i = currentWaypoint + step;
    if (i < 0 || i >= count) continue;
    const GameObject* w = waypoints[static_cast<size_t>(i)].get();
    float at = 0;
    if (w && PhysicsWorld::RayMeetsStaticBox(*w, middle.position, middle.forward, kCentreReach, at) && at > 0 &&
        !LookAheadTargets::Of(gameObject()->engine()).MayMeet(middle.position, middle.forward, at, kCentreKinds))
      return true;
  }
  return false;
}

void MovingAICar::CheckRedSignal() {
  const bool wasKinematic = body_ && body_->isKinematic();
  wantKinematic_ = wasKinematic;
  wantLights_ = lightsOn_;

  // 1. Following distance: the centre ray, else the left, else the right.
  // The centre ray is cast once, as far as its longest check reaches. A ray
  // that cannot meet what its checks look for is not cast: the centre's
  // checks then decide as when it meets nothing, and a side ray's result
  // matters only when it, or the right one after it, may meet a vehicle (the
  // left one meeting something else spares the right one's cast).
  const std::array<RayOrigin, 3> origins = Origins();
  const RayOrigin &middle = origins[0], &left = origins[1], &right = origins[2];
  const uint32_t may = MayMeet(origins);
  const bool rightMatters = (may & 4) != 0;
  const bool sidesMatter = (may & 6) != 0;
  // With the sides out of the question, only a vehicle or signal the centre
  // ray meets first matters: hidden behind a waypoint, it meets neither.
  const Sight centre = sidesMatter || ((may & 1) && !CentreHidden(middle)) ? LookFor(middle, kCentreReach) : Sight{};
  GameObject* near = centre.Within(kFollowRay);
  if (!near && sidesMatter) near = Look(left, kFollowRay);
  if (!near && rightMatters) near = Look(right, kFollowRay);
  if (Tagged(near, "AI") || Tagged(near, "Player")) {
    if (IsShowLogs) Debug::Log("Hit transform " + near->name());
    if (!Isslowdown) {
      Isslowdown = true;
      wantLights_ = true;
    }
    if (body_) body_->setDrag(body_->drag() + kBlockedDragStep);
  } else {
    Isslowdown = false;
  }

  // 2. Signals ahead.
  GameObject* seen = centre.Within(kSignalRay);
  if (!seen) {
    if (IsRedSignal) Release();
  } else {
    // The yaws only matter for a red signal (and the debug lines).
    auto own = [this] { return transform().eulerAngles().y; };
    auto theirs = [seen] { return seen->transform().eulerAngles().y; };
    if (IsShowLogs) {
      Debug::Log("Hit transform 111 " + seen->name());
      Debug::Log("current ::: " + std::to_string(own()) + " hitt :::" + std::to_string(theirs()));
    }
    if (seen->CompareTag("Redsignal") && YawDifference(own(), theirs()) >= kFacingYaw) {
      if (!IsRedSignal) Stop();
    } else if (IsRedSignal) {
      Release();
    }
    if (seen->CompareTag("Greensignal")) Release();
  }

  // 3. Queue behind a vehicle stopped at a signal.
  GameObject* ahead = centre.Within(kQueueRay);
  if (Tagged(ahead, "AI"))
    if (auto* other = ahead->GetComponent<MovingAICar>()) {
      if (IsShowLogs) Debug::Log("Hit transform222 " + ahead->name());
      if (other->IsRedSignal)
        Stop();
      else
        Release();
    }

  if (wantLights_ != lightsOn_) SetBrakeLights(wantLights_);
  if (body_ && wantKinematic_ != wasKinematic) body_->setIsKinematic(wantKinematic_);
}

void MovingAICar::Stop() {
  IsRedSignal = true;
  wantLights_ = true;
  wantKinematic_ = true;
}

void MovingAICar::Release() {
  IsRedSignal = false;
  wantKinematic_ = false;
  wantLights_ = false;
}

void MovingAICar::SetBrakeLights(bool on) {
  lightsOn_ = on;
  for (const Ref<GameObject>& l : Brakelights)
    if (GameObject* g = l.get()) g->SetActive(on);
}

// ---- wheels and events ----

std::array<WheelCollider*, 4> MovingAICar::Wheels() const {
  return {FrontLeftWheel.get(), FrontRightWheel.get(), RearLeftWheel.get(), RearRightWheel.get()};
}

void MovingAICar::Setwheelstatus(bool on) {
  if (!body_) return;
  Isgrounded = true;
  for (WheelCollider* w : Wheels()) {
    if (!w) continue;
    w->setEnabled(on);
    w->setRadius(on ? kWheelRadiusOn : 0);
    w->gameObject()->setLayer(kWheelLayer);
  }
  Physics::IgnoreLayerCollision(kVehicleLayer, kWheelLayer, true);
}

void MovingAICar::Setmass(int mass) {
  if (!body_) return;
  if (WheelCollider* w = FrontLeftWheel.get()) w->setMass(static_cast<float>(mass));
}

void MovingAICar::OnTriggerEnter(GameObject& other) {
  if (Isonlyonce || !other.CompareTag("Waypoint")) return;
  waypointname = other.name();
  Isonlyonce = true;
}

void MovingAICar::OnCollisionEnter(const Collision& collision) {
  if (!Tagged(collision.gameObject, "Obstacle")) return;
  Ismoving = false;
  Setwheelstatus(false);
}

void MovingAICar::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  auto object = [&](Ref<GameObject>& r) {
    if (GameObject* g = r.get()) r = map(g);
  };
  auto wheel = [&](Ref<WheelCollider>& r) {
    if (WheelCollider* w = r.get()) {
      GameObject* g = map(w->gameObject());
      r = g ? g->GetComponent<WheelCollider>() : nullptr;
    }
  };
  wheel(FrontLeftWheel);
  wheel(FrontRightWheel);
  wheel(RearLeftWheel);
  wheel(RearRightWheel);
  object(waypointContainer);
  object(CarBody);
  object(Raycastobj);
  object(RaycastobjLeft);
  object(RaycastobjRight);
  for (auto& l : Brakelights) object(l);
  for (auto& w : waypoints) object(w);
  auto source = [&](Ref<AudioSource>& r) {
    if (AudioSource* s = r.get()) {
      GameObject* g = map(s->gameObject());
      r = g ? g->GetComponent<AudioSource>() : nullptr;
    }
  };
  source(Thisaudio);
  source(Siresound);
}

// ---- templates ----

MovingAICar* AddTrafficDriver(GameObject& trafficTemplate, const std::vector<Color>& paints) {
  if (trafficTemplate.transform().childCount() == 0) {
    Debug::LogWarning("traffic template '" + trafficTemplate.name() + "' has no vehicle");
    return nullptr;
  }
  GameObject& vehicle = *trafficTemplate.transform().GetChild(0)->gameObject();
  content::TrafficParts parts = content::FindTrafficParts(vehicle);
  if (!parts.complete() || !vehicle.GetComponent<Rigidbody>()) {
    Debug::LogWarning("traffic template '" + trafficTemplate.name() + "' lacks wheels, body, rays or lights");
    return nullptr;
  }
  auto* car = vehicle.GetComponent<MovingAICar>();
  if (!car) car = vehicle.AddComponent<MovingAICar>();
  car->FrontLeftWheel = parts.frontLeft;
  car->FrontRightWheel = parts.frontRight;
  car->RearLeftWheel = parts.rearLeft;
  car->RearRightWheel = parts.rearRight;
  car->vehicleCenterOfMass = vehicle.GetComponent<Rigidbody>()->centerOfMass().y;
  // The game's traffic steers up to 30 degrees: with the driver's default
  // of 12 a car cuts the tracks' bends by a lane's width.
  car->steeringSharpness = kTrafficSteering;
  car->CarBody = parts.body;
  // Tints relative to the first paint, which the body is drawn in.
  car->CarBodyMaterial.clear();
  if (!paints.empty()) {
    const Color& base = paints.front();
    auto ratio = [](float p, float b) { return b > 1e-3f ? p / b : 1.f; };
    for (const Color& p : paints)
      car->CarBodyMaterial.push_back({ratio(p.r, base.r), ratio(p.g, base.g), ratio(p.b, base.b), 1});
  }
  car->Raycastobj = parts.ray;
  car->RaycastobjLeft = parts.rayLeft;
  car->RaycastobjRight = parts.rayRight;
  car->Brakelights = {parts.brakeLights[0], parts.brakeLights[1]};
  auto* engine = vehicle.GetComponent<AudioSource>();
  if (!engine) engine = vehicle.AddComponent<AudioSource>();
  engine->playOnAwake = false;
  engine->spatialBlend = 1;
  car->Thisaudio = engine;
  car->Vehiclesound = synth::TrafficHum();
  return car;
}

void DressTrafficTemplates(const std::vector<GameObject*>& templates) {
  std::vector<content::TrafficSpec> specs = content::LoadTrafficVehicles();
  for (size_t i = 0; i < templates.size(); ++i)
    if (templates[i]) AddTrafficDriver(*templates[i], i < specs.size() ? specs[i].paints : std::vector<Color>{});
}

}  // namespace vt
