/*
 * Keeps two kinds of object in one ordered list: static plain objects, which get only a broadphase
 * proxy, and the rest, which Bullet also lists and walks. Adding records the kind in `all_`;
 * removal looks the entry up there, undoes what adding did, then closes the gap. When that changes
 * the order of the walked objects, Bullet's own array is rebuilt from `all_`. The two per-step
 * overrides skip work that no body's settings call for.
 */
#include "platform/physics/dynamics_world.h"

#include <algorithm>

namespace vt::detail {

namespace {

// The internal type must match exactly, so a static rigid body or a ghost object does not count as
// resting.
bool Resting(const btCollisionObject& object) {
  return object.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && object.isStaticObject();
}

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  setForceUpdateAllAabbs(false);
}

// Bullet's destructor frees the proxies of the objects in its own list. Resting ones are not in
// it, so theirs go here, while the broadphase is still at hand.
DynamicsWorld::~DynamicsWorld() {
  for (const Entry& e : all_)
    if (e.resting && e.object->getBroadphaseHandle()) {
      getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(e.object->getBroadphaseHandle(), m_dispatcher1);
      getBroadphase()->destroyProxy(e.object->getBroadphaseHandle(), m_dispatcher1);
      e.object->setBroadphaseHandle(nullptr);
    }
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  // Decided once, on adding: removal goes by the stored flag, even if the object's static flag has
  // changed since.
  const bool resting = Resting(*object);
  all_.push_back({object, resting});
  if (!resting) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    return;
  }
  // Bullet's proxy, made as it makes one, without the list.
  btVector3 lo, hi;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
  object->setBroadphaseHandle(getBroadphase()->createProxy(lo, hi, object->getCollisionShape()->getShapeType(), object,
                                                           group, mask, m_dispatcher1));
}

// Bullet adds a body through addCollisionObject, which lists it here; should
// it not, the body is listed after.
void DynamicsWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  if (all_.empty() || all_.back().object != body) all_.push_back({body, false});
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (all_.empty() || all_.back().object != body) all_.push_back({body, false});
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  Forget(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  if (btRigidBody* body = btRigidBody::upcast(object)) {
    // Bullet's body removal also takes the body out of its list of non-static bodies. That path
    // forgets the entry itself, hence the return.
    removeRigidBody(body);
    return;
  }
  auto it = std::find_if(all_.begin(), all_.end(), [object](const Entry& e) { return e.object == object; });
  if (it == all_.end() || !it->resting) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  } else if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
    getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
    getBroadphase()->destroyProxy(proxy, m_dispatcher1);
    object->setBroadphaseHandle(nullptr);
  }
  Forget(object);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar step) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // Nought damping scales the speeds by 1 - 0 to the power of the step: one.
    if (!noAdditionalDamping_ || body->getLinearDamping() != 0 || body->getAngularDamping() != 0)
      body->applyDamping(step);
    body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar step) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
      btDiscreteDynamicsWorld::createPredictiveContacts(step);
      return;
    }
  // Contacts predicted while some body still had a threshold would otherwise outlive it.
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

void DynamicsWorld::Forget(btCollisionObject* object) {
  auto it = std::find_if(all_.begin(), all_.end(), [object](const Entry& e) { return e.object == object; });
  if (it == all_.end()) return;
  // Read before the overwrite below. With A, C, D walked and S resting, removing S from A S C D
  // gives A D C, so Bullet's list must follow; swapping one resting entry for another leaves the
  // walked order alone.
  const bool reorders = !it->resting || !all_.back().resting;
  *it = all_.back();
  all_.pop_back();
  if (reorders) Relist();
}

void DynamicsWorld::Relist() {
  m_collisionObjects.resize(0);
  for (const Entry& e : all_)
    if (!e.resting) {
      // Bullet finds an object in its array by this index when removing it, so it must match the
      // new position.
      e.object->setWorldArrayIndex(m_collisionObjects.size());
      m_collisionObjects.push_back(e.object);
    }
}

}  // namespace vt::detail
