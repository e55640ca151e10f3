#pragma once
// What the physics and traffic benchmarks share: the hilly track, the raw
// Bullet side's pieces (track object, suspension rays, bump stops, the
// engine's drag and steering as the engine applies them), the equal-work
// tolerance, the touching-pair count, interleaved medians and the command
// line's vehicle counts.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/mesh_collider.h"

namespace bench {

using vt::Vec3;

constexpr float kDt = 1.f / 60.f;
constexpr int kGrid = 71;  // 70 x 70 cells, two triangles each
constexpr float kTrackSize = 1400;

inline float Height(float x, float z) {
  return 6 * std::sin(x / 90) * std::cos(z / 110) + 3 * std::sin(z / 45 + x / 150);
}

// The 9,800-triangle hilly track, centred on the origin.
inline std::shared_ptr<vt::PhysicsMesh> TrackMesh() {
  auto m = std::make_shared<vt::PhysicsMesh>();
  const float cell = kTrackSize / (kGrid - 1);
  for (int iz = 0; iz < kGrid; ++iz)
    for (int ix = 0; ix < kGrid; ++ix) {
      float x = static_cast<float>(ix) * cell - kTrackSize / 2, z = static_cast<float>(iz) * cell - kTrackSize / 2;
      m->vertices.push_back({x, Height(x, z), z});
    }
  for (int iz = 0; iz + 1 < kGrid; ++iz)
    for (int ix = 0; ix + 1 < kGrid; ++ix) {
      uint32_t a = static_cast<uint32_t>(iz * kGrid + ix), b = a + 1, c = a + kGrid, d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

// The track as a static Bullet object reading the mesh in place (added
// through the dynamics world, whose default filter keeps static objects from
// pairing with each other).
struct RawTrack {
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btCollisionObject object;

  RawTrack(btDiscreteDynamicsWorld& world, vt::PhysicsMesh& m) {
    arrays = std::make_unique<btTriangleIndexVertexArray>(
        m.triangleCount(), reinterpret_cast<int*>(m.indices.data()), 3 * static_cast<int>(sizeof(uint32_t)),
        static_cast<int>(m.vertices.size()), reinterpret_cast<btScalar*>(m.vertices.data()),
        static_cast<int>(sizeof(Vec3)));
    shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
    object.setCollisionShape(shape.get());
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&object);
    // Static objects sleep, so that Bullet does not refresh their bounds every
    // step (as the engine's world does).
    object.setActivationState(ISLAND_SLEEPING);
  }
};

// The suspension ray of a vehicle: the closest solid object, never the
// vehicle itself nor a trigger (a no-contact-response object).
class NotMeRaycaster : public btVehicleRaycaster {
 public:
  NotMeRaycaster(btDynamicsWorld* w, btCollisionObject* me) : world_(w), me_(me) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct NotMe : btCollisionWorld::ClosestRayResultCallback {
      btCollisionObject* me;
      NotMe(const btVector3& f, const btVector3& t, btCollisionObject* m) : ClosestRayResultCallback(f, t), me(m) {}
      bool needsCollision(btBroadphaseProxy* p) const override {
        auto* co = static_cast<btCollisionObject*>(p->m_clientObject);
        return co != me && !(co->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
               ClosestRayResultCallback::needsCollision(p);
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

// Bullet's raycast vehicle with the engine's bump stops: past full
// compression a stop 12 times stiffer than the spring (damped alike) pushes
// back while the wheel still closes, right after the suspension's own update.
//
// The raw sides update it themselves before each step, as the engine does
// (not as one of the world's actions, which Bullet runs after it has moved
// the bodies): the same order of drag, wheels and integration, so that a
// replay of the engine's inputs drives the engine's line.
class BumpStopVehicle : public btRaycastVehicle {
 public:
  BumpStopVehicle(const btVehicleTuning& t, btRigidBody* body, btVehicleRaycaster* r, float spring, float damper)
      : btRaycastVehicle(t, body, r), spring_(spring), damper_(damper) {}
  void updateAction(btCollisionWorld* world, btScalar dt) override {
    btRaycastVehicle::updateAction(world, dt);
    constexpr float kStiffer = 12;
    btRigidBody& body = *getRigidBody();
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& info = getWheelInfo(i);
      if (info.m_wheelsRadius <= 0 || !info.m_raycastInfo.m_isInContact) continue;
      const btVector3& down = info.m_raycastInfo.m_wheelDirectionWS;
      const btVector3& contact = info.m_raycastInfo.m_contactPointWS;
      float over = info.m_wheelsRadius - (contact - info.m_raycastInfo.m_hardPointWS).dot(down);
      if (over <= 0) continue;
      btVector3 rel = contact - body.getCenterOfMassPosition();
      float closing = body.getVelocityInLocalPoint(rel).dot(down);
      if (closing <= 0) continue;
      float force = kStiffer * spring_ * over + std::sqrt(kStiffer) * damper_ * closing;
      body.applyImpulse(-down * (force * dt), rel);
    }
  }

 private:
  float spring_, damper_;
};

// The engine's steering, degrees to Bullet's radians rounded as the engine rounds them.
inline float SteerRadians(float degrees) { return degrees * (3.14159265358979f / 180.f); }

// The engine's drag, as the engine applies it: velocities scaled before the wheels.
inline void ApplyDrag(btRigidBody& body, float drag, float angularDrag) {
  if (drag > 0) body.setLinearVelocity(body.getLinearVelocity() * (1.f / (1.f + drag * kDt)));
  if (angularDrag > 0) body.setAngularVelocity(body.getAngularVelocity() * (1.f / (1.f + angularDrag * kDt)));
}

// Pairs with a contact point closer than the engine's touching distance.
inline int TouchingPairs(btCollisionDispatcher& dispatcher) {
  int n = 0;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() < 0.01f;
    n += touching;
  }
  return n;
}

// The equal-work tolerance: x and y within `rel` of the larger, or within `abs`.
inline bool Near(double x, double y, double rel, double abs) {
  return std::fabs(x - y) <= std::max(abs, rel * std::max(x, y));
}

// Medians (by `time`) of `runs` interleaved runs of both sides, so that a
// change in the machine's load falls on both alike.
template <class Result, class Ours, class Raw, class Time>
std::pair<Result, Result> InterleavedMedians(int runs, Ours ours, Raw raw, Time time) {
  std::vector<Result> a, b;
  for (int r = 0; r < runs; ++r) {
    a.push_back(ours());
    b.push_back(raw());
  }
  auto median = [&time](std::vector<Result>& rs) {
    std::sort(rs.begin(), rs.end(), [&time](const Result& x, const Result& y) { return time(x) < time(y); });
    return rs[rs.size() / 2];
  };
  return {median(a), median(b)};
}

// A comparison benchmark's command line: --mode=ours|raw, --vehicles=1,8,31,
// --STEPS=N (the steps or frames counted), --runs=N, --callgrind, --help.
struct Args {
  std::string mode = "both";
  std::vector<int> counts;
  int steps = 600;
  int runs = 5;
  bool callgrind = false;
  bool help = false;

  Args(int argc, char** argv, const char* stepsKey, std::vector<int> defaultCounts, int defaultRuns)
      : counts(std::move(defaultCounts)), runs(defaultRuns) {
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      auto value = [&a](const std::string& key) { return a.rfind(key, 0) == 0 ? a.substr(key.size()) : std::string(); };
      if (auto v = value("--mode="); !v.empty()) mode = v;
      if (auto v = value(std::string("--") + stepsKey + "="); !v.empty()) steps = std::max(1, std::stoi(v));
      if (auto v = value("--runs="); !v.empty()) runs = std::max(1, std::stoi(v));
      if (auto v = value("--vehicles="); !v.empty()) counts = ParseCounts(v);
      callgrind |= a == "--callgrind";
      help |= a == "--help";
    }
  }

  // "1,8,31" as numbers.
  static std::vector<int> ParseCounts(const std::string& v) {
    std::vector<int> counts;
    for (size_t p = 0; p < v.size();) {
      size_t q = v.find(',', p);
      counts.push_back(std::stoi(v.substr(p, q - p)));
      p = q == std::string::npos ? v.size() : q + 1;
    }
    return counts;
  }
};

}  // namespace bench
