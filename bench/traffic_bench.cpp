// The cost of a whole race frame with traffic: traffic vehicles (the game's
// templates with their own drivers) driving a waypoint line on a hilly
// 9,800-triangle track, every frame through the engine (physics, game
// components, timers, the drivers' look-ahead rays), beside the same world
// stepped as raw Bullet: the same track mesh, waypoint triggers, vehicle
// bodies and wheels, the wheel inputs and drag recorded from the engine run,
// and the same look-ahead rays per vehicle per frame, tested the same way
// (waypoint boxes exactly, as the engine does).
//
// Equal work is checked, not assumed: both worlds must drive the same line
// (mean distance from the loop), see the same ray hits and the same touching
// contact pairs, within a small tolerance; the check is printed beside the
// figures, and a run that fails it says so and exits with status 1.
//
//   traffic_bench                          microseconds per frame, median of runs
//   traffic_bench --mode=ours --vehicles=8 --frames=240 --callgrind
//                                          both worlds run, the one named counted
//                                          only over its frames (under valgrind
//                                          --tool=callgrind --collect-atstart=no;
//                                          bench/callgrind_traffic.sh runs both sides for 1, 8 and 31)
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench_common.h"
#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"  // the exact ray-box test both sides use
#include "race/ingame_manager.h"
#include "race/moving_ai_car.h"
#include "race/ui_manager.h"

namespace {

using namespace bench;

constexpr float kLoopRadius = 500;
constexpr int kWaypoints = 160;
constexpr int kWarmup = 90;  // past the drivers' one-second wait

// The line: a circle, driven clockwise seen from above.
Vec3 OnLoop(float angleDeg) {
  float r = glm::radians(angleDeg);
  float x = kLoopRadius * std::sin(r), z = kLoopRadius * std::cos(r);
  return {x, Height(x, z), z};
}
float LoopYaw(float angleDeg) { return angleDeg + 90; }

// One vehicle's recorded inputs for one frame.
struct Input {
  float torque, steer, drag, radius;
};

// The geometry of a traffic vehicle, read from its template.
struct Shape {
  Vec3 boxCenter, boxSize, com;
  float mass, angularDrag;
  Vec3 wheels[4];
  float travel, spring, damper, grip;
  Vec3 rays[3];
};

struct Recording {
  int vehicles = 0;
  std::vector<Input> inputs;  // frame-major: what each frame's physics step is driven by
  std::vector<vt::Quat> startRot;
  std::vector<Vec3> startPos, startVel, startSpin;
  Shape shape;
};

// What a run did, to check that both worlds did the same work.
struct Work {
  double offLine = 0;  // summed over samples: horizontal distance from the loop
  long long samples = 0;
  long long rays = 0, hits = 0;
  long long pairs = 0;  // touching contact pairs, summed over frames
  double MeanOffLine() const { return samples ? offLine / static_cast<double>(samples) : 0; }
};

float OffLoop(float x, float z) { return std::fabs(std::sqrt(x * x + z * z) - kLoopRadius); }

// ---- Through the engine ----

struct OursWorld {
  std::unique_ptr<vt::Engine> engine;
  std::vector<vt::MovingAICar*> cars;
  Recording* rec;
  bool recording;

  OursWorld(int n, Recording& r, bool record, const std::shared_ptr<vt::PhysicsMesh>& track)
      : rec(&r), recording(record) {
    engine = std::make_unique<vt::Engine>();
    engine->log().SetStderr(false);
    vt::PhysicsWorld::Of(*engine);
    vt::IngameManager::StartTrafficIndex = 0;
    auto* ground = vt::GameObject::Create("Track");
    ground->setLayer(vt::MovingAICar::kGroundLayer);
    ground->AddComponent<vt::MeshCollider>()->setSharedMesh(track);

    vt::GameObject* line = vt::GameObject::Create("AI_START_WAYPOINT");
    for (int i = 0; i < kWaypoints; ++i) {
      float a = 360.f * static_cast<float>(i) / kWaypoints;
      auto* w = vt::GameObject::Create("Waypoint_" + std::to_string(i), line);
      w->setTag("Waypoint");
      w->transform().setPosition(OnLoop(a));
      w->transform().setEulerAngles({0, LoopYaw(a), 0});
      auto* box = w->AddComponent<vt::BoxCollider>();
      box->setCenter({0, 1.5f, 0});
      box->setSize({5, 3, 1});
      box->setIsTrigger(true);
    }
    vt::GameObject* managers = vt::GameObject::Create("Managers");
    managers->SetActive(false);
    auto* race = managers->AddComponent<vt::IngameManager>();
    vt::IngameManager::Obj = race;
    vt::UIManager::Obj = managers->AddComponent<vt::UIManager>();
    auto* player = vt::GameObject::Create("Bus");
    player->setTag("Player");
    race->_player = player;  // at the centre: within reach of every vehicle

    vt::GameObject* templates = vt::GameObject::Create("Templates");
    templates->SetActive(false);
    auto specs = vt::content::LoadTrafficVehicles();
    vt::GameObject* tmpl = vt::content::MakeTrafficTemplate(specs[0], "Traffic_1", templates);
    vt::AddTrafficDriver(*tmpl, specs[0].paints);
    ReadShape(*tmpl->transform().GetChild(0)->gameObject(), rec->shape);

    rec->vehicles = n;
    for (int i = 0; i < n; ++i) {
      // Spread round the loop, each 6 units short of a waypoint.
      int k = i * kWaypoints / std::max(n, 1);
      float a = 360.f * (static_cast<float>(k) - 0.3f) / kWaypoints;
      Vec3 at = OnLoop(a) + Vec3(0, 0.8f, 0);
      vt::Quat rot = vt::EulerToQuat({0, LoopYaw(a), 0});
      auto* copy = vt::GameObject::Instantiate(*tmpl, at, rot);
      copy->SetActive(true);
      cars.push_back(copy->transform().GetChild(0)->gameObject()->GetComponent<vt::MovingAICar>());
      // The raw side casts every look-ahead ray, so ours does too: the game
      // skipping rays that cannot change a decision is not the engine's cost.
      cars.back()->castEveryRay = true;
    }
    // The bus far off: the drivers are started by hand once they have begun,
    // as the bus coming near would start them one by one.
    player->transform().setPosition({0, Height(0, 0) + 20, 0});
    engine->Step(kDt);
    for (vt::MovingAICar* c : cars) c->MoveNow();
    if (!recording) return;
    // The raw world starts where the drivers started, as it moves then.
    rec->shape.com = cars[0]->body()->centerOfMass();
    for (vt::MovingAICar* c : cars) {
      rec->startPos.push_back(c->transform().position());
      rec->startRot.push_back(c->transform().rotation());
      rec->startVel.push_back(c->body()->velocity());
      rec->startSpin.push_back(c->body()->angularVelocity());
    }
    RecordInputs();
  }

  static void ReadShape(vt::GameObject& v, Shape& s) {
    auto* box = v.GetComponent<vt::BoxCollider>();
    auto* rb = v.GetComponent<vt::Rigidbody>();
    s.boxCenter = box->center();
    s.boxSize = box->size();
    s.com = rb->centerOfMass();
    s.mass = rb->mass();
    s.angularDrag = rb->angularDrag();
    auto parts = vt::content::FindTrafficParts(v);
    vt::WheelCollider* w[4] = {parts.frontLeft, parts.frontRight, parts.rearLeft, parts.rearRight};
    for (int i = 0; i < 4; ++i) s.wheels[i] = w[i]->transform().localPosition() + w[i]->center();
    s.travel = w[0]->suspensionDistance();
    s.spring = w[0]->suspensionSpring().spring;
    s.damper = w[0]->suspensionSpring().damper;
    s.grip = w[0]->forwardFriction();
    s.rays[0] = parts.ray->transform().localPosition();
    s.rays[1] = parts.rayLeft->transform().localPosition();
    s.rays[2] = parts.rayRight->transform().localPosition();
  }

  void Step() {
    engine->Step(kDt);
    if (recording) RecordInputs();
  }
  // What the drivers set for the next physics step (the drivers steer after
  // the step, each frame's inputs drive the next frame's step).
  void RecordInputs() {
    for (vt::MovingAICar* c : cars)
      rec->inputs.push_back({c->RearLeftWheel->motorTorque(), c->FrontLeftWheel->steerAngle(), c->body()->drag(),
                             c->FrontLeftWheel->radius()});
  }
  double Travelled() const {
    double d = 0;
    for (size_t i = 0; i < cars.size(); ++i) d += glm::length(cars[i]->transform().position() - rec->startPos[i]);
    return d / std::max<size_t>(cars.size(), 1);
  }
  void Begin(Work& w) const {
    vt::PhysicsWorld::Stats s = vt::PhysicsWorld::Of(*engine).stats();
    w.rays = -s.rays;
    w.hits = -s.rayHits;
  }
  void Sample(Work& w) const {
    vt::PhysicsWorld::Stats s = vt::PhysicsWorld::Of(*engine).stats();
    for (vt::MovingAICar* c : cars) {
      Vec3 p = c->transform().position();
      w.offLine += OffLoop(p.x, p.z);
      ++w.samples;
    }
    w.pairs += s.contactPairs;
  }
  void End(Work& w) const {
    vt::PhysicsWorld::Stats s = vt::PhysicsWorld::Of(*engine).stats();
    w.rays += s.rays;
    w.hits += s.rayHits;
  }
};

// ---- Raw Bullet ----

struct RawVehicle {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<NotMeRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btTransform pose;
};

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  RawTrack track;
  std::unique_ptr<btBoxShape> shell;
  btBoxShape waypointBox{btVector3(2.5f, 1.5f, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> waypoints;
  std::vector<RawVehicle> vehicles;
  const Recording& rec;
  long long hits = 0;
  int step = 0;

  RawWorld(int n, Recording& r, bool, const std::shared_ptr<vt::PhysicsMesh>& m) : track(world, *m), rec(r) {
    const Shape& s = rec.shape;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (int i = 0; i < kWaypoints; ++i) {
      float a = 360.f * static_cast<float>(i) / kWaypoints;
      Vec3 p = OnLoop(a);
      vt::Quat q = vt::EulerToQuat({0, LoopYaw(a), 0});
      btTransform x(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(&waypointBox);
      co->setWorldTransform(x * btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 0)));
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(co.get());
      co->setActivationState(ISLAND_SLEEPING);
      waypoints.push_back(std::move(co));
    }
    shell = std::make_unique<btBoxShape>(btVector3(s.boxSize.x / 2, s.boxSize.y / 2, s.boxSize.z / 2));
    btRaycastVehicle::btVehicleTuning tuning;
    vehicles.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      RawVehicle& v = vehicles[static_cast<size_t>(i)];
      v.compound = std::make_unique<btCompoundShape>(true, 1);
      Vec3 c = s.boxCenter - s.com;
      v.compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)), shell.get());
      btVector3 inertia;
      v.compound->calculateLocalInertia(s.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo ci(s.mass, nullptr, v.compound.get(), inertia);
      const vt::Quat& q = rec.startRot[static_cast<size_t>(i)];
      Vec3 p = rec.startPos[static_cast<size_t>(i)] + q * s.com;
      ci.m_startWorldTransform = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
      v.body = std::make_unique<btRigidBody>(ci);
      v.body->setLinearVelocity(vt::detail::ToBt(rec.startVel[static_cast<size_t>(i)]));
      v.body->setAngularVelocity(vt::detail::ToBt(rec.startSpin[static_cast<size_t>(i)]));
      v.body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(v.body.get());
      v.raycaster = std::make_unique<NotMeRaycaster>(&world, v.body.get());
      v.vehicle = std::make_unique<BumpStopVehicle>(tuning, v.body.get(), v.raycaster.get(), s.spring, s.damper);
      v.vehicle->setCoordinateSystem(0, 1, 2);
      for (int k = 0; k < 4; ++k) {
        Vec3 at = s.wheels[k] - s.com;
        btWheelInfo& w = v.vehicle->addWheel(btVector3(at.x, at.y, at.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             s.travel, vt::MovingAICar::kWheelRadiusOn, tuning, k < 2);
        w.m_suspensionStiffness = s.spring / s.mass;
        w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = s.damper / s.mass;
        w.m_frictionSlip = s.grip;
        w.m_rollInfluence = 0.1f;
        w.m_maxSuspensionForce = 1e9f;
        w.m_maxSuspensionTravelCm = s.travel * 100;
      }
    }
  }

  // A look-ahead ray: the closest object, triggers included; boxes tested
  // exactly (as the engine's query does), everything else by Bullet.
  struct LookRay : btCollisionWorld::ClosestRayResultCallback {
    LookRay(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* co = static_cast<btCollisionObject*>(p->m_clientObject);
      if (co->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
      btScalar f;
      btVector3 n;
      if (vt::detail::RayBox(*co, m_rayFromWorld, m_rayToWorld, f, n) && f < m_closestHitFraction) {
        auto* self = const_cast<LookRay*>(this);
        self->m_closestHitFraction = f;
        self->m_collisionObject = co;
      }
      return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      if (r.m_hitFraction <= 0) return m_closestHitFraction;  // starts inside: not seen
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  long long rays = 0;
  // The distance to the first hit, infinite when none.
  float Ray(const btVector3& o, const btVector3& d, float length) {
    LookRay cb(o, o + d * length);
    world.rayTest(o, o + d * length, cb);
    ++rays;
    hits += cb.hasHit();
    return cb.hasHit() ? cb.m_closestHitFraction * length : std::numeric_limits<float>::infinity();
  }

  void Step() {
    const int n = static_cast<int>(vehicles.size());
    const Shape& s = rec.shape;
    for (int i = 0; i < n; ++i) {
      RawVehicle& v = vehicles[static_cast<size_t>(i)];
      const Input& in = rec.inputs[static_cast<size_t>(step * n + i)];
      float steer = SteerRadians(in.steer);
      v.vehicle->setSteeringValue(steer, 0);
      v.vehicle->setSteeringValue(steer, 1);
      for (int w = 0; w < 4; ++w) {
        btWheelInfo& info = v.vehicle->getWheelInfo(w);
        info.m_wheelsRadius = std::max(in.radius, 0.01f);
        float grip = info.m_raycastInfo.m_isInContact ? s.grip * info.m_wheelsSuspensionForce : 0.f;
        v.vehicle->applyEngineForce(std::clamp(in.torque / vt::MovingAICar::kWheelRadiusOn, -grip, grip), w);
      }
      ApplyDrag(*v.body, in.drag, s.angularDrag);
      // The driver's look-ahead: one centre ray as far as its longest check
      // (signals), then the left and right short rays while nothing is near.
      const btTransform& x = v.body->getWorldTransform();
      btVector3 fwd = x.getBasis().getColumn(2);
      auto origin = [&](int k) {
        Vec3 o = s.rays[k] - s.com;
        return x * btVector3(o.x, o.y, o.z);
      };
      constexpr float kNear = vt::MovingAICar::kFollowRay, kMiss = std::numeric_limits<float>::infinity();
      if (Ray(origin(0), fwd, vt::MovingAICar::kSignalRay) > kNear && Ray(origin(1), fwd, kNear) == kMiss)
        Ray(origin(2), fwd, kNear);
    }
    for (RawVehicle& v : vehicles) v.vehicle->updateAction(&world, kDt);
    world.stepSimulation(kDt, 0);
    for (RawVehicle& v : vehicles) v.pose = v.body->getWorldTransform();
    ++step;
    // Once the static objects have settled in the broadphase's resting tree
    // (two steps), that tree is rebuilt top-down, as the engine's world does:
    // built one insertion at a time it leaves the track mesh deep down a chain
    // that every ray walks.
    if (step == 3) broadphase.m_sets[1].optimizeTopDown();
  }
  double Travelled() const {
    double d = 0;
    for (size_t i = 0; i < vehicles.size(); ++i) {
      const btVector3& p = vehicles[i].pose.getOrigin();
      Vec3 q = rec.startPos[i] + rec.startRot[i] * rec.shape.com;
      d += btVector3(p.x() - q.x, p.y() - q.y, p.z() - q.z).length();
    }
    return d / std::max<size_t>(vehicles.size(), 1);
  }
  void Begin(Work& w) const {
    w.rays = -rays;
    w.hits = -hits;
  }
  void Sample(Work& w) {
    for (RawVehicle& v : vehicles) {
      // The object's origin, as the engine's transform reports it.
      const btTransform& x = v.pose;
      const Vec3& c = rec.shape.com;
      btVector3 p = x * btVector3(-c.x, -c.y, -c.z);
      w.offLine += OffLoop(p.x(), p.z());
      ++w.samples;
    }
    w.pairs += TouchingPairs(dispatcher);
  }
  void End(Work& w) const {
    w.rays += rays;
    w.hits += hits;
  }
};

struct Result {
  double usPerFrame;
  double travelled;
  Work work;
};

// Both worlds did the same work: the same line within 2 cm, rays, their hits
// and touching pairs within 2 %. The raw world replays the recorded inputs
// open-loop, in the engine's order (drag, wheels, then the step) and with its
// rounding; the bodies are built from the recorded start rather than copied,
// and the two lines part by a millimetre or two in 2,400 frames.
bool SameWork(const Work& a, const Work& b) {
  return Near(a.MeanOffLine(), b.MeanOffLine(), 0, 0.02) && Near(a.rays, b.rays, 0.02, 2) &&
         Near(a.hits, b.hits, 0.02, 2) && Near(a.pairs, b.pairs, 0.02, 2);
}

std::string Describe(const Work& w) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "off line %.4f m, rays %lld, hits %lld, pairs %lld", w.MeanOffLine(), w.rays, w.hits,
                w.pairs);
  return buf;
}

// Records the inputs of an engine run of warm-up plus `frames` frames.
Recording Record(int vehicles, int frames, const std::shared_ptr<vt::PhysicsMesh>& track) {
  Recording rec;
  OursWorld w(vehicles, rec, true, track);
  for (int i = 0; i < kWarmup + frames; ++i) w.Step();
  return rec;
}

// Warm-up, then `frames` timed frames (counted by callgrind when asked),
// with the work of each sampled outside the count and the clock.
template <class World>
Result Run(Recording& rec, int frames, bool callgrind, const std::shared_ptr<vt::PhysicsMesh>& track) {
  World w(rec.vehicles, rec, false, track);
  for (int i = 0; i < kWarmup; ++i) w.Step();
  Result r{};
  w.Begin(r.work);
  std::chrono::steady_clock::duration spent{};
  for (int i = 0; i < frames; ++i) {
    if (callgrind) CALLGRIND_TOGGLE_COLLECT;
    auto t0 = std::chrono::steady_clock::now();
    w.Step();
    spent += std::chrono::steady_clock::now() - t0;
    if (callgrind) CALLGRIND_TOGGLE_COLLECT;
    w.Sample(r.work);
  }
  w.End(r.work);
  r.usPerFrame = std::chrono::duration<double, std::micro>(spent).count() / frames;
  r.travelled = w.Travelled();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const Args args(argc, argv, "frames", {1, 8, 31}, 5);
  if (args.help) {
    std::printf("traffic_bench [--mode=ours|raw] [--vehicles=1,8,31] [--frames=600] [--runs=5] [--callgrind]\n");
    return 0;
  }
  const std::string& mode = args.mode;
  const std::vector<int>& counts = args.counts;
  const int frames = args.steps, runs = args.runs;
  const bool callgrind = args.callgrind;
  auto track = TrackMesh();
  bool same = true;
  if (callgrind) {
    for (int n : counts) {
      Recording rec = Record(n, frames, track);
      Result ours = Run<OursWorld>(rec, frames, mode != "raw", track);
      Result raw = Run<RawWorld>(rec, frames, mode == "raw", track);
      bool ok = SameWork(ours.work, raw.work);
      same &= ok;
      std::printf("vehicles=%d frames=%d equal-work=%s ours: %s; raw: %s\n", n, frames, ok ? "yes" : "NO",
                  Describe(ours.work).c_str(), Describe(raw.work).c_str());
    }
    return same ? 0 : 1;
  }
  std::printf("%d-triangle track, traffic on a waypoint loop, %d frames of 1/60 s, median of %d interleaved runs\n",
              track->triangleCount(), frames, runs);
  std::printf("%9s %15s %15s %7s  %s\n", "vehicles", "ours us/frame", "raw us/frame", "ratio", "equal work");
  for (int n : counts) {
    Recording rec = Record(n, frames, track);
    auto [ours, raw] = InterleavedMedians<Result>(
        runs, [&] { return Run<OursWorld>(rec, frames, false, track); },
        [&] { return Run<RawWorld>(rec, frames, false, track); }, [](const Result& r) { return r.usPerFrame; });
    bool ok = SameWork(ours.work, raw.work);
    same &= ok;
    std::printf("%9d %15.1f %15.1f %7.3f  %s (ours: %s; raw: %s)\n", n, ours.usPerFrame, raw.usPerFrame,
                ours.usPerFrame / raw.usPerFrame, ok ? "yes" : "NO", Describe(ours.work).c_str(),
                Describe(raw.work).c_str());
  }
  return same ? 0 : 1;
}
