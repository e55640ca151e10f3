#pragma once
// The parts of a bare Bullet world, as the physics tests build one beside
// ours: the collision configuration, dispatcher, broadphase and solver, and
// the world made from them (Bullet's own, or one of ours derived from it).
// Declare it before anything the world holds, so the world goes first.
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace vt::test {

struct RawBulletWorld {
  explicit RawBulletWorld(const btDefaultCollisionConstructionInfo& info = btDefaultCollisionConstructionInfo())
      : config(info), dispatcher(&config) {}

  template <class World = btDiscreteDynamicsWorld>
  std::unique_ptr<btDiscreteDynamicsWorld> Make() {
    return std::make_unique<World>(&dispatcher, &broadphase, &solver, &config);
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
};

}  // namespace vt::test
