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

#include "bump_stop_vehicle.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using vt::Vec3;

constexpr float kDt = 1.f / 60.f;
constexpr int kGrid = 71;  // 70 x 70 cells, two triangles each
constexpr float kTrackSize = 1400;
constexpr int kWarmup = 30;

// The vehicles' tuning, shared by both worlds.
constexpr float kMass = 12000, kDrag = 0.05f;
constexpr float kRadius = 0.55f, kTravel = 0.35f, kSpring = 150000, kDamper = 20000, kGrip = 1.3f;
constexpr float kRollInfluence = 0.1f;
const Vec3 kShellSize{2.5f, 2.6f, 11};
const Vec3 kShellCentre{0, 2.0f, 0};
const Vec3 kCom{0, 1.1f, 0};
const Vec3 kWheels[4] = {{-1.05f, 0.9f, 3.8f}, {1.05f, 0.9f, 3.8f}, {-1.05f, 0.9f, -3.6f}, {1.05f, 0.9f, -3.6f}};
// Look-ahead rays: origin in the vehicle's frame and length, along its forward.
struct Ray {
  Vec3 origin;
  float length;
};
const Ray kRays[5] = {{{0, 1.5f, 5.8f}, 5},
                      {{-1.2f, 1.5f, 5.8f}, 5},
                      {{1.2f, 1.5f, 5.8f}, 5},
                      {{0, 1.5f, 5.8f}, 50},
                      {{0, 1.5f, 5.8f}, 40}};

float Height(float x, float z) { return 6 * std::sin(x / 90) * std::cos(z / 110) + 3 * std::sin(z / 45 + x / 150); }

std::shared_ptr<vt::PhysicsMesh> TrackMesh() {
  auto m = std::make_shared<vt::PhysicsMesh>();
  const float cell = kTrackSize / (kGrid - 1);
  for (int iz = 0; iz < kGrid; ++iz)
    for (int ix = 0; ix < kGrid; ++ix) {
      float x = ix * cell - kTrackSize / 2, z = iz * cell - kTrackSize / 2;
      m->vertices.push_back({x, Height(x, z), z});
    }
  for (int iz = 0; iz + 1 < kGrid; ++iz)
    for (int ix = 0; ix + 1 < kGrid; ++ix) {
      uint32_t a = iz * kGrid + ix, b = a + 1, c = a + kGrid, d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

Vec3 StartOf(int i) {
  float x = (i % 8) * 25.f - 87.5f, z = (i / 8) * 40.f - 60;
  return {x, Height(x, z) + 0.6f, z};
}

// Recorded inputs: rear-wheel torque and front steering per vehicle and step.
struct Input {
  float torque, steer;
};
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
  void Start() override { wheels_ = gameObject()->GetComponentsInChildren<vt::WheelCollider>(); }
  void FixedUpdate() override {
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
  double Travelled() const {
    double d = 0;
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i)
      d += glm::length(vehicles[static_cast<size_t>(i)]->transform().position() - StartOf(i));
    return d / vehicles.size();
  }
};

// ---- Raw Bullet ----

// The suspension ray of a vehicle, never hitting the vehicle itself.
class NotMeRaycaster : public btVehicleRaycaster {
 public:
  NotMeRaycaster(btDynamicsWorld* w, btCollisionObject* me) : world_(w), me_(me) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct NotMe : btCollisionWorld::ClosestRayResultCallback {
      btCollisionObject* me;
      NotMe(const btVector3& f, const btVector3& t, btCollisionObject* m) : ClosestRayResultCallback(f, t), me(m) {}
      bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != me && ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to, me_);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld* world_;
  btCollisionObject* me_;
};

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
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> trackShape;
  std::unique_ptr<btCollisionObject> track;
  btBoxShape shell{btVector3(kShellSize.x / 2, kShellSize.y / 2, kShellSize.z / 2)};
  std::vector<RawVehicle> vehicles;
  const std::vector<Input>& inputs;
  std::shared_ptr<vt::PhysicsMesh> mesh;
  long long hits = 0;
  int step = 0;

  RawWorld(int n, const std::vector<Input>& in, const std::shared_ptr<vt::PhysicsMesh>& m) : inputs(in), mesh(m) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as our layer sets it
    arrays = std::make_unique<btTriangleIndexVertexArray>(
        m->triangleCount(), reinterpret_cast<int*>(m->indices.data()), 3 * static_cast<int>(sizeof(uint32_t)),
        static_cast<int>(m->vertices.size()), reinterpret_cast<btScalar*>(m->vertices.data()),
        static_cast<int>(sizeof(Vec3)));
    trackShape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
    track = std::make_unique<btCollisionObject>();
    track->setCollisionShape(trackShape.get());
    track->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(track.get());
    track->setActivationState(ISLAND_SLEEPING);
    float damping = 1 - std::pow(1 / (1 + kDrag * kDt), 1 / kDt);  // the same drag per step as ours
    btRaycastVehicle::btVehicleTuning tuning;
    vehicles.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      RawVehicle& v = vehicles[static_cast<size_t>(i)];
      Vec3 start = StartOf(i);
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
      v.body->setDamping(damping, 0);
      v.body->setActivationState(DISABLE_DEACTIVATION);  // as Bullet's own vehicle demo: engine force does not wake
      world.addRigidBody(v.body.get());
      v.raycaster = std::make_unique<NotMeRaycaster>(&world, v.body.get());
      v.vehicle = std::make_unique<BumpStopVehicle>(tuning, v.body.get(), v.raycaster.get(), kSpring, kDamper);
      v.vehicle->setCoordinateSystem(0, 1, 2);
      for (const Vec3& at : kWheels) {
        btWheelInfo& w =
            v.vehicle->addWheel(btVector3(at.x - kCom.x, at.y - kCom.y, at.z - kCom.z), btVector3(0, -1, 0),
                                btVector3(-1, 0, 0), kTravel, kRadius, tuning, at.z > 0);
        w.m_suspensionStiffness = kSpring / kMass;
        w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = kDamper / kMass;
        w.m_frictionSlip = kGrip;
        w.m_rollInfluence = kRollInfluence;
        w.m_maxSuspensionForce = 1e9f;
        w.m_maxSuspensionTravelCm = kTravel * 100;
      }
      world.addAction(v.vehicle.get());
    }
  }

  void Step() {
    const int n = static_cast<int>(vehicles.size());
    for (int i = 0; i < n; ++i) {
      RawVehicle& v = vehicles[static_cast<size_t>(i)];
      const Input& in = inputs[static_cast<size_t>(step * n + i)];
      float steer = in.steer * 3.14159265f / 180;
      v.vehicle->setSteeringValue(steer, 0);
      v.vehicle->setSteeringValue(steer, 1);
      for (int w = 2; w < 4; ++w) {
        const btWheelInfo& info = v.vehicle->getWheelInfo(w);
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
    world.stepSimulation(kDt, 0);
    for (RawVehicle& v : vehicles) v.pose = v.body->getWorldTransform();  // what a renderer reads
    ++step;
  }
  // Pairs with a contact point closer than the engine's touching distance.
  int TouchingPairs() {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool touching = false;
      for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() < 0.01f;
      n += touching;
    }
    return n;
  }
  double Travelled() const {
    double d = 0;
    for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
      const btVector3& p = vehicles[static_cast<size_t>(i)].pose.getOrigin();
      Vec3 s = StartOf(i);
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
  auto near = [](double x, double y, double rel, double abs) {
    return std::fabs(x - y) <= std::max(abs, rel * std::max(x, y));
  };
  return near(a.travelled, b.travelled, 0.02, 0.1) && near(a.hits, b.hits, 0.02, 2) && near(a.pairs, b.pairs, 0.02, 2);
}

std::string Describe(const Result& r) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "driven %.1f m, hits %lld, pairs %lld", r.travelled, r.hits, r.pairs);
  return buf;
}

template <class World>
Result Run(int vehicles, int steps, bool callgrind, const std::shared_ptr<vt::PhysicsMesh>& track) {
  auto inputs = RecordInputs(vehicles, kWarmup + steps);
  World w(vehicles, inputs, track);
  for (int i = 0; i < kWarmup; ++i) w.Step();
  w.hits = 0;
  long long pairs = 0;
  std::chrono::steady_clock::duration spent{};
  for (int i = 0; i < steps; ++i) {
    if (callgrind) CALLGRIND_TOGGLE_COLLECT;
    auto t0 = std::chrono::steady_clock::now();
    w.Step();
    spent += std::chrono::steady_clock::now() - t0;
    if (callgrind) CALLGRIND_TOGGLE_COLLECT;
    pairs += w.TouchingPairs();
  }
  return {std::chrono::duration<double, std::micro>(spent).count() / steps, w.hits, w.Travelled(), pairs};
}

// Medians of interleaved runs, so that a change in the machine's load falls
// on both sides alike.
std::pair<Result, Result> Medians(int vehicles, int steps, int runs, const std::shared_ptr<vt::PhysicsMesh>& track) {
  std::vector<Result> ours, raw;
  for (int r = 0; r < runs; ++r) {
    ours.push_back(Run<OursWorld>(vehicles, steps, false, track));
    raw.push_back(Run<RawWorld>(vehicles, steps, false, track));
  }
  auto median = [](std::vector<Result>& rs) {
    std::sort(rs.begin(), rs.end(), [](const Result& a, const Result& b) { return a.usPerStep < b.usPerStep; });
    return rs[rs.size() / 2];
  };
  return {median(ours), median(raw)};
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "both";
  std::vector<int> counts{1, 12, 31};
  int steps = 600, runs = 7;
  bool callgrind = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&a](const char* key) { return a.rfind(key, 0) == 0 ? a.substr(std::strlen(key)) : std::string(); };
    if (auto v = value("--mode="); !v.empty()) mode = v;
    if (auto v = value("--steps="); !v.empty()) steps = std::max(1, std::stoi(v));
    if (auto v = value("--runs="); !v.empty()) runs = std::max(1, std::stoi(v));
    if (auto v = value("--vehicles="); !v.empty()) {
      counts.clear();
      for (size_t p = 0; p < v.size();) {
        size_t q = v.find(',', p);
        counts.push_back(std::stoi(v.substr(p, q - p)));
        p = q == std::string::npos ? v.size() : q + 1;
      }
    }
    if (a == "--callgrind") callgrind = true;
    if (a == "--help") {
      std::printf("physics_bench [--mode=ours|raw] [--vehicles=1,12,31] [--steps=600] [--runs=7] [--callgrind]\n");
      return 0;
    }
  }
  auto track = TrackMesh();
  bool same = true;
  if (callgrind) {
    for (int n : counts) {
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
    auto [ours, raw] = Medians(n, steps, runs, track);
    bool ok = SameWork(ours, raw);
    same &= ok;
    std::printf("%9d %14.1f %14.1f %7.3f  %s (ours: %s; raw: %s)\n", n, ours.usPerStep, raw.usPerStep,
                ours.usPerStep / raw.usPerStep, ok ? "yes" : "NO", Describe(ours).c_str(), Describe(raw).c_str());
  }
  return same ? 0 : 1;
}
