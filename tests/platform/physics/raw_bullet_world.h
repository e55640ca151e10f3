#pragma once
// The parts of a bare Bullet world, as the physics tests build one beside
// ours: the collision configuration, dispatcher, broadphase (Bullet's, or
// one of ours derived from it) and solver, and the world made from them
// (Bullet's own, or one of ours derived from it).
// Declare it before anything the world holds, so the world goes first.
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace vt::test {

template <class Broadphase = btDbvtBroadphase>
struct RawBulletWorldWith {
  explicit RawBulletWorldWith(const btDefaultCollisionConstructionInfo& info = btDefaultCollisionConstructionInfo())
      : config(info), dispatcher(&config) {}

  template <class World = btDiscreteDynamicsWorld>
  std::unique_ptr<btDiscreteDynamicsWorld> Make() {
    return std::make_unique<World>(&dispatcher, &broadphase, &solver, &config);
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
};
using RawBulletWorld = RawBulletWorldWith<>;

}  // namespace vt::test
