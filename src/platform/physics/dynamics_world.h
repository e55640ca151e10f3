#pragma once
// Private to the physics library: Bullet's dynamics world, with the static
// collision objects kept out of the list of objects it walks every step, no
// poses predicted for swept contacts that no body asks for, and no damping
// step for bodies without damping.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vt::detail {

// Bullet walks every collision object of the world three or four times a step
// (bounds, islands, kinematic state), and a level's scenery, roads and
// triggers are most of them. Static collision objects (not rigid bodies) sit
// here in the broadphase only: they are found in pairs and by rays as before,
// but the walks see the other objects alone, in the order Bullet keeps them,
// which its adding and swap-removing of the static ones changes too. So a
// static object must sleep, and the world must not refresh every object's
// bounds each step (it starts so): the walk of the bounds would pass over the
// static objects anyway. Moving one is for its owner (with updateSingleAabb),
// as before.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
  ~DynamicsWorld() override;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* object) override;

  // Promises that no body added has Bullet's additional damping (the
  // engine's never do; Bullet gives no way to read it back). Then a body
  // whose linear and angular damping are both nought skips Bullet's damping
  // step, which would multiply its speeds by exactly one.
  void SetNoAdditionalDamping(bool none) { noAdditionalDamping_ = none; }

 protected:
  // Bullet's: each moving body damped, and its pose at the step's end
  // predicted from its speeds.
  void predictUnconstraintMotion(btScalar step) override;
  // Bullet predicts each moving body's next pose here for swept contacts
  // alone; while no body asks for those, only the hit fractions are reset.
  void createPredictiveContacts(btScalar step) override;

 private:
  struct Entry {
    btCollisionObject* object;
    bool resting;  // static: in the broadphase only
  };
  // Takes the object out of `all_` as Bullet takes it out of its list (the
  // last one moves into its place), and puts the list Bullet walks in order.
  void Forget(btCollisionObject* object);
  // Bullet's list: the objects of `all_` that are not resting, in its order.
  void Relist();

  std::vector<Entry> all_;  // every object, in the order Bullet's own list would hold them
  bool noAdditionalDamping_ = false;
};

}  // namespace vt::detail
