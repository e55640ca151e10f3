// The cost of a physics step with 1, 12 and 31 raycast vehicles driving on a
// 9,800-triangle hilly track, each casting five look-ahead rays per step:
// through our physics layer (components, engine frame) and as the same world
// stepped on raw Bullet. Both worlds share the track mesh, the vehicles, their
// tuning, the rays and the recorded inputs.
//
// Equal work is checked: both worlds must drive as far, see the same ray
// hits and the same touching contact pairs, within a small tolerance; the
// check is printed beside the figures (status 1 when it fails).
//
//   physics_bench                         microseconds per step, median of runs
//   physics_bench --mode=ours --vehicles=12 --steps=120 --callgrind
//                                         one run, counted only over the steps
//                                         (run under valgrind --tool=callgrind
//                                         --collect-atstart=no; see callgrind.sh)
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench_common.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using namespace bench;

// The first 30 steps, half a second at kDt, let the vehicles drop onto their wheels before
// anything is timed. The recorded inputs cover these steps too.
constexpr int kWarmup = 30;

// The vehicles' tuning, shared by both worlds.
constexpr float kMass = 12000, kDrag = 0.05f;
// Hung 0.9 above the vehicle's origin, a wheel at full travel reaches 0.9 - 0.35 - 0.55 = 0, so
// the origin lies at ground level when the springs are fully extended.
constexpr float kRadius = 0.55f, kTravel = 0.35f, kSpring = 150000, kDamper = 20000, kGrip = 1.3f;
constexpr float kRollInfluence = 0.1f;
const Vec3 kShellSize{2.5f, 2.6f, 11};
const Vec3 kShellCentre{0, 2.0f, 0};
const Vec3 kCom{0, 1.1f, 0};
// Front pair first, then the rear pair. Both worlds steer wheels 0 and 1 and drive wheels 2 and 3
// by index, and the raw side takes z > 0 to mean a front wheel, so keep this order.
const Vec3 kWheels[4] = {{-1.05f, 0.9f, 3.8f}, {1.05f, 0.9f, 3.8f}, {-1.05f, 0.9f, -3.6f}, {1.05f, 0.9f, -3.6f}};
// Look-ahead rays: origin in the vehicle's frame and length, along its forward.
struct Ray {
  Vec3 origin;
  float length;
};
// The shell ends at z = 5.5 (half of 11), so rays starting at 5.8 begin 0.3 ahead of it. The raw
// side relies on that gap: its ray callback does not filter out the vehicle's own body.
const Ray kRays[5] = {{{0, 1.5f, 5.8f}, 5},
                      {{-1.2f, 1.5f, 5.8f}, 5},
                      {{1.2f, 1.5f, 5.8f}, 5},
                      {{0, 1.5f, 5.8f}, 50},
                      {{0, 1.5f, 5.8f}, 40}};

// Rows of eight, 25 apart in x and 40 apart in z; `i / 8` is an integer division. Vehicle 9 is
// column 1 of row 1: x = -62.5, z = -20. Both Travelled() methods measure from here, so a change
// moves the spawn points and the baseline together.
Vec3 StartOf(int i) {
  float x = (i % 8) * 25.f - 87.5f, z = (i / 8) * 40.f - 60;
  return {x, Height(x, z) + 0.6f, z};
}

// Recorded inputs: rear-wheel torque and front steering per vehicle and step.
struct Input {
  // Torque is per driven wheel and steer is in degrees; the raw side converts them to a force at
  // the tyre and to radians.
  float torque, steer;
};
// Stored step by step, so vehicle v at step s is entry s * vehicles + v: with 12 vehicles, step 2
// of vehicle 5 is entry 29. Torque swings between 1200 and 6000 and steering between -12 and 12,
// with a phase shift per vehicle so that they don't all move alike. There is no randomness, so
// both worlds replay identical values.
std::vector<Input> RecordInputs(int vehicles, int steps) {
  std::vector<Input> in;
  for (int s = 0; s < steps; ++s)
    for (int v = 0; v < vehicles; ++v)
      in.push_back({6000 * (0.6f + 0.4f * std::sin(s * 0.01f + v)), 12 * std::sin(s * 0.013f + v * 0.7f)});
  return in;
}

// ---- Through our layer ----

class BenchDriver : public vt::Component {
 public:
  BenchDriver(const std::vector<Input>* inputs, int index, int count, long long* hits)
      : inputs_(inputs), index_(index), count_(count), hits_(hits) {}
  // FixedUpdate indexes this list like kWheels, so it depends on the wheels coming back in the
  // order they were created.
  void Start() override { wheels_ = gameObject()->GetComponentsInChildren<vt::WheelCollider>(); }
  void FixedUpdate() override {
    // The driver keeps its own step count, so it must run exactly once per engine step, warm-up
    // included, to stay level with RawWorld::step.
    const Input& in = (*inputs_)[static_cast<size_t>(step_++ * count_ + index_)];
    wheels_[0]->setSteerAngle(in.steer);
    wheels_[1]->setSteerAngle(in.steer);
    wheels_[2]->setMotorTorque(in.torque);
    wheels_[3]->setMotorTorque(in.torque);
    const vt::Transform& t = transform();
    const Vec3 pos = t.position();
    const vt::Quat rot = t.rotation();
    const Vec3 fwd = rot * vt::kForward;
    vt::RaycastHit hit;
    for (const Ray& r : kRays) *hits_ += vt::Physics::Raycast(pos + rot * r.origin, fwd, hit, r.length);
  }

 private:
  const std::vector<Input>* inputs_;
  int index_, count_, step_ = 0;
  long long* hits_;
  std::vector<vt::WheelCollider*> wheels_;
};

// Each driver holds the addresses of `hits` and of the caller's inputs, so the world must stay
// where it was built and the inputs must outlive its steps.
struct OursWorld {
  std::unique_ptr<vt::Engine> engine;
  long long hits = 0;
  std::vector<vt::GameObject*> vehicles;

  OursWorld(int n, const std::vector<Input>& inputs, const std::shared_ptr<vt::PhysicsMesh>& track) {
    engine = std::make_unique<vt::Engine>();
    engine->log().SetStderr(false);
    vt::PhysicsWorld::Of(*engine);
    vt::GameObject::Create("Track")->AddComponent<vt::MeshCollider>()->setSharedMesh(track);
    for (int i = 0; i < n; ++i) {
      auto* root = vt::GameObject::Create("Vehicle");
      root->transform().setPosition(StartOf(i));
      auto* shell = vt::GameObject::Create("Shell", root);
      shell->transform().setLocalPosition(kShellCentre);
      shell->AddComponent<vt::BoxCollider>()->setSize(kShellSize);
      for (const Vec3& at : kWheels) {
        auto* w = vt::GameObject::Create("Wheel", root);
        w->transform().setLocalPosition(at);
        auto* wc = w->AddComponent<vt::WheelCollider>();
        wc->setRadius(kRadius);
        wc->setSuspensionDistance(kTravel);
        wc->setSuspensionSpring({kSpring, kDamper});
        wc->setForwardFriction(kGrip);
        wc->setSidewaysFriction(kGrip);
      }
      auto* rb = root->AddComponent<vt::Rigidbody>();
      rb->setMass(kMass);
      rb->setDrag(kDrag);
      rb->setAngularDrag(0);
      rb->setCenterOfMass(kCom);
      root->AddComponent<BenchDriver>(&inputs, i, n, &hits);
      vehicles.push_back(root);
    }
  }
  void Step() { engine->Step(kDt); }
  int TouchingPairs() const { return vt::PhysicsWorld::Of(*engine).stats().contactPairs; }
  // Mean straight-line distance from the start, not the length of the path driven.
  double Travelled() const {
    double d = 0;
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i)
      d += glm::length(vehicles[static_cast<size_t>(i)]->transform().position() - StartOf(i));
    return d / vehicles.size();
  }
};

// ---- Raw Bullet ----

struct RawVehicle {
  // The vehicle points at the raycaster and the body, and the body at its shape. Members are
  // destroyed in reverse, so each goes before what it points to.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<NotMeRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btTransform pose;
};

// The order of the members matters when building: the world takes the four objects above it, and
// the track adds itself to the world in its constructor.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  RawTrack track;
  btBoxShape shell{btVector3(kShellSize.x / 2, kShellSize.y / 2, kShellSize.z / 2)};
  std::vector<RawVehicle> vehicles;
  const std::vector<Input>& inputs;
  // Shares ownership of the mesh because the track's shape reads the vertices and indices in
  // place.
  std::shared_ptr<vt::PhysicsMesh> mesh;
  long long hits = 0;
  int step = 0;

  RawWorld(int n, const std::vector<Input>& in, const std::shared_ptr<vt::PhysicsMesh>& m)
      : track(world, *m), inputs(in), mesh(m) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as our layer sets it
    btRaycastVehicle::btVehicleTuning tuning;
    vehicles.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      RawVehicle& v = vehicles[static_cast<size_t>(i)];
      Vec3 start = StartOf(i);
      // A Bullet body's origin is its centre of mass, so the box sits in a compound, shifted by
      // kShellCentre - kCom: 2.0 - 1.1 = 0.9 up. Wheels and rays are shifted by kCom in the same
      // way.
      v.compound = std::make_unique<btCompoundShape>(true, 1);
      v.compound->addChildShape(
          btTransform(btQuaternion::getIdentity(), btVector3(kShellCentre.x - kCom.x, kShellCentre.y - kCom.y, 0)),
          &shell);
      btVector3 inertia;
      v.compound->calculateLocalInertia(kMass, inertia);
      btRigidBody::btRigidBodyConstructionInfo ci(kMass, nullptr, v.compound.get(), inertia);
      ci.m_startWorldTransform =
          btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y + kCom.y, start.z));
      v.body = std::make_unique<btRigidBody>(ci);
      v.body->setActivationState(DISABLE_DEACTIVATION);  // as Bullet's own vehicle demo: engine force does not wake
      world.addRigidBody(v.body.get());
      v.raycaster = std::make_unique<NotMeRaycaster>(&world, v.body.get());
      v.vehicle = std::make_unique<BumpStopVehicle>(tuning, v.body.get(), v.raycaster.get(), kSpring, kDamper);
      v.vehicle->setCoordinateSystem(0, 1, 2);
      for (const Vec3& at : kWheels) {
        btWheelInfo& w =
            v.vehicle->addWheel(btVector3(at.x - kCom.x, at.y - kCom.y, at.z - kCom.z), btVector3(0, -1, 0),
                                btVector3(-1, 0, 0), kTravel, kRadius, tuning, at.z > 0);
        // Bullet multiplies the suspension force by the chassis mass, so spring and damper are
        // divided by it here: 150000 / 12000 = 12.5. BumpStopVehicle gets the undivided values
        // because it applies its force directly.
        w.m_suspensionStiffness = kSpring / kMass;
        w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = kDamper / kMass;
        w.m_frictionSlip = kGrip;
        w.m_rollInfluence = kRollInfluence;
        // At rest each wheel carries about 12000 * 9.81 / 4 = 29,430 N, so the cap must lie far
        // above that or it would cut the spring force short.
        w.m_maxSuspensionForce = 1e9f;
        w.m_maxSuspensionTravelCm = kTravel * 100;
      }
    }
  }

  // Inputs and rays for all vehicles come first, then the wheels, then the integration. The wheel
  // updates only change velocities, so the rays see the poses left by the previous step.
  void Step() {
    const int n = static_cast<int>(vehicles.size());
    for (int i = 0; i < n; ++i) {
      RawVehicle& v = vehicles[static_cast<size_t>(i)];
      const Input& in = inputs[static_cast<size_t>(step * n + i)];
      ApplyDrag(*v.body, kDrag, 0);
      float steer = SteerRadians(in.steer);
      v.vehicle->setSteeringValue(steer, 0);
      v.vehicle->setSteeringValue(steer, 1);
      for (int w = 2; w < 4; ++w) {
        const btWheelInfo& info = v.vehicle->getWheelInfo(w);
        // Contact and suspension force are still those of the previous step, as the wheels update
        // further down. The drive force is held within the grip: 6000 / 0.55 is about 10,909 N
        // against 1.3 * 29,430 = 38,259 N at rest, while a wheel off the ground gets none.
        float grip = info.m_raycastInfo.m_isInContact ? kGrip * info.m_wheelsSuspensionForce : 0.f;
        v.vehicle->applyEngineForce(std::clamp(in.torque / kRadius, -grip, grip), w);
      }
      const btTransform& x = v.body->getWorldTransform();
      btVector3 fwd = x.getBasis().getColumn(2);
      for (const Ray& r : kRays) {
        btVector3 o = x * btVector3(r.origin.x - kCom.x, r.origin.y - kCom.y, r.origin.z - kCom.z);
        btCollisionWorld::ClosestRayResultCallback cb(o, o + fwd * r.length);
        world.rayTest(o, o + fwd * r.length, cb);
        hits += cb.hasHit();
      }
    }
    for (RawVehicle& v : vehicles) v.vehicle->updateAction(&world, kDt);
    // With zero substeps Bullet advances once by exactly kDt, without splitting or interpolating
    // the time.
    world.stepSimulation(kDt, 0);
    for (RawVehicle& v : vehicles) v.pose = v.body->getWorldTransform();  // what a renderer reads
    ++step;
  }
  // The qualifier is needed: without it the name would find this member instead of the shared
  // function.
  int TouchingPairs() { return bench::TouchingPairs(dispatcher); }
  double Travelled() const {
    double d = 0;
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
      const btVector3& p = vehicles[static_cast<size_t>(i)].pose.getOrigin();
      Vec3 s = StartOf(i);
      // Taking off kCom.y turns the body's origin back into the vehicle's, so a vehicle at its
      // start counts as zero.
      d += btVector3(p.x() - s.x, p.y() - kCom.y - s.y, p.z() - s.z).length();
    }
    return d / vehicles.size();
  }
};

struct Result {
  double usPerStep;
  long long hits;
  double travelled;
  long long pairs;  // touching contact pairs, summed over steps
};

// Both worlds did the same work: driven as far within 2 % (or 10 cm), ray
// hits and touching pairs within 2 %.
bool SameWork(const Result& a, const Result& b) {
  // The relative limit decides for large counts: 1000 hits against 985 pass (15 within 20), 1000
  // against 970 fail. The absolute limit keeps small counts from failing over a difference of one
  // or two.
  return Near(a.travelled, b.travelled, 0.02, 0.1) && Near(a.hits, b.hits, 0.02, 2) && Near(a.pairs, b.pairs, 0.02, 2);
}

std::string Describe(const Result& r) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "driven %.1f m, hits %lld, pairs %lld", r.travelled, r.hits, r.pairs);
  return buf;
}

// Builds a fresh world for every run, so no state carries over. World needs a constructor taking
// count, inputs and track, plus Step(), hits, TouchingPairs() and Travelled().
template <class World>
Result Run(int vehicles, int steps, bool callgrind, const std::shared_ptr<vt::PhysicsMesh>& track) {
  auto inputs = RecordInputs(vehicles, kWarmup + steps);
  World w(vehicles, inputs, track);
  for (int i = 0; i < kWarmup; ++i) w.Step();
  // Only the hits restart after the warm-up; the distance still counts from the start positions,
  // in both worlds alike.
  w.hits = 0;
  long long pairs = 0;
  std::chrono::steady_clock::duration spent{};
  for (int i = 0; i < steps; ++i) {
    // The toggle flips collection, so the two calls must stay paired around the step, and
    // collection must be off at the start.
    if (callgrind) CALLGRIND_TOGGLE_COLLECT;
    auto t0 = std::chrono::steady_clock::now();
    w.Step();
    spent += std::chrono::steady_clock::now() - t0;
    if (callgrind) CALLGRIND_TOGGLE_COLLECT;
    // Pairs are counted after the clock has stopped, so the check adds nothing to the measured
    // time.
    pairs += w.TouchingPairs();
  }
  return {std::chrono::duration<double, std::micro>(spent).count() / steps, w.hits, w.Travelled(), pairs};
}

}  // namespace

int main(int argc, char** argv) {
  const Args args(argc, argv, "steps", {1, 12, 31}, 7);
  if (args.help) {
    std::printf("physics_bench [--mode=ours|raw] [--vehicles=1,12,31] [--steps=600] [--runs=7] [--callgrind]\n");
    return 0;
  }
  const std::string& mode = args.mode;
  const std::vector<int>& counts = args.counts;
  const int steps = args.steps, runs = args.runs;
  const bool callgrind = args.callgrind;
  auto track = TrackMesh();
  bool same = true;
  if (callgrind) {
    for (int n : counts) {
      // Both worlds run even when one is profiled, because the equal-work check needs both
      // results. Only the chosen side toggles collection; without a mode that is ours.
      Result ours = Run<OursWorld>(n, steps, mode != "raw", track);
      Result raw = Run<RawWorld>(n, steps, mode == "raw", track);
      bool ok = SameWork(ours, raw);
      same &= ok;
      std::printf("vehicles=%d steps=%d equal-work=%s ours: %s; raw: %s\n", n, steps, ok ? "yes" : "NO",
                  Describe(ours).c_str(), Describe(raw).c_str());
    }
    return same ? 0 : 1;
  }
  std::printf("%d-triangle track, 5 rays per vehicle per step, %d steps of 1/60 s, median of %d interleaved runs\n",
              track->triangleCount(), steps, runs);
  std::printf("%9s %14s %14s %7s  %s\n", "vehicles", "ours us/step", "raw us/step", "ratio", "equal work");
  for (int n : counts) {
    // The whole result of the run with the median time is kept, so the work compared below belongs
    // to the times printed. A ratio above 1 means our layer is slower.
    auto [ours, raw] = InterleavedMedians<Result>(
        runs, [&] { return Run<OursWorld>(n, steps, false, track); },
        [&] { return Run<RawWorld>(n, steps, false, track); }, [](const Result& r) { return r.usPerStep; });
    bool ok = SameWork(ours, raw);
    same &= ok;
    std::printf("%9d %14.1f %14.1f %7.3f  %s (ours: %s; raw: %s)\n", n, ours.usPerStep, raw.usPerStep,
                ours.usPerStep / raw.usPerStep, ok ? "yes" : "NO", Describe(ours).c_str(), Describe(raw).c_str());
  }
  return same ? 0 : 1;
}
