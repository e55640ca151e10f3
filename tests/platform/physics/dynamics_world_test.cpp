// The world that keeps static objects out of the list Bullet walks each step
// (and predicts no poses for swept contacts nobody asked for), against
// Bullet's own: the same objects added, stepped and removed in both
// must move the same to the last bit, with Bullet's list, less its static
// objects, in Bullet's order.
#include "platform/physics/dynamics_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/raw_bullet_world.h"

namespace vt::test {
namespace {

class Scene {
 public:
  explicit Scene(bool ours) {
    world_ = ours ? raw_.Make<detail::DynamicsWorld>() : raw_.Make();
    if (ours) static_cast<detail::DynamicsWorld&>(*world_).SetNoAdditionalDamping(true);  // as the engine's
    world_->setForceUpdateAllAabbs(false);                                                // as the engine's world
    floor_ = std::make_unique<btBoxShape>(btVector3(40, 1, 40));
    block_ = std::make_unique<btBoxShape>(btVector3(0.6f, 0.4f, 0.9f));
    gate_ = std::make_unique<btBoxShape>(btVector3(3, 2, 3));
  }

  ~Scene() {
    for (auto& o : objects_)
      if (o->getBroadphaseHandle()) world_->removeCollisionObject(o.get());
  }

  // A static object (a step, a kerb, or a trigger), asleep as the engine's are.
  btCollisionObject* AddStatic(const btVector3& at, bool trigger, btCollisionShape* shape = nullptr) {
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(shape ? shape : trigger ? gate_.get() : block_.get());
    co->setWorldTransform(btTransform(btQuaternion(0.3f * float(objects_.size()), 0, 0), at));
    co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                          (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    world_->addCollisionObject(co.get(), 1, -1);
    co->setActivationState(ISLAND_SLEEPING);
    objects_.push_back(std::move(co));
    return objects_.back().get();
  }

  // A falling block; every third one kinematic, sliding along.
  btRigidBody* AddBody(const btVector3& at) {
    const bool kinematic = objects_.size() % 3 == 0;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) block_->calculateLocalInertia(50, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0 : 50, nullptr, block_.get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion(0.2f, 0.4f * float(objects_.size()), 0.1f), at);
    auto body = std::make_unique<btRigidBody>(ci);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setLinearVelocity(btVector3(1.5f - 0.1f * float(objects_.size() % 30), 0, 0.5f));
      // Some damped, some only in their turning, the rest not at all.
      if (objects_.size() % 4 == 0) body->setDamping(0.3f, 0.2f);
      if (objects_.size() % 4 == 2) body->setDamping(0, 0.4f);
    }
    btRigidBody* b = body.get();
    world_->addRigidBody(b, 1, -1);
    objects_.push_back(std::move(body));
    return b;
  }

  // A riding trigger: not static, no contact response, moved by hand.
  btCollisionObject* AddRider(const btVector3& at) {
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(gate_.get());
    co->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    co->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world_->addCollisionObject(co.get(), 1, -1);
    objects_.push_back(std::move(co));
    return objects_.back().get();
  }

  void Remove(btCollisionObject* co) { world_->removeCollisionObject(co); }
  void Add(btCollisionObject* co) {
    if (btRigidBody* b = btRigidBody::upcast(co))
      world_->addRigidBody(b, 1, -1);
    else
      world_->addCollisionObject(co, 1, -1);
    if (co->isStaticObject() && !btRigidBody::upcast(co)) co->setActivationState(ISLAND_SLEEPING);
  }

  void Step(int step) {
    for (auto& o : objects_)
      if (o->isKinematicObject()) {
        btTransform t = o->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(0.03f, 0, 0.01f * float(step % 7 - 3)));
        o->setWorldTransform(t);
      }
    world_->stepSimulation(1.f / 60, 0);
  }

  btCollisionObject* object(size_t i) const { return objects_[i].get(); }
  size_t size() const { return objects_.size(); }
  const btCollisionObjectArray& list() const { return world_->getCollisionObjectArray(); }
  int Manifolds() const { return raw_.dispatcher.getNumManifolds(); }
  int Pairs() const { return world_->getPairCache()->getNumOverlappingPairs(); }
  btCollisionShape* floor() const { return floor_.get(); }

 private:
  RawBulletWorld raw_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btBoxShape> floor_, block_, gate_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Bodies, damped and not, falling on a floor among static blocks and
// triggers, with statics and bodies taken out and put back while they fall
// (which reorders Bullet's list), must move exactly as in Bullet's own world.
TEST(DynamicsWorldTest, KeepsStaticObjectsOutOfTheWalksAndMovesAsBulletsOwnWorld) {
  Scene bullet(false), ours(true);
  auto both = [&](auto&& f) {
    f(bullet);
    f(ours);
  };
  both([](Scene& s) {
    s.AddStatic(btVector3(0, -1, 0), false, s.floor());
    for (int i = 0; i < 40; ++i) {
      const float x = float(i % 8) * 4 - 14, z = float(i / 8) * 5 - 10;
      if (i % 4 == 0) s.AddBody(btVector3(x, 2 + 0.1f * float(i), z));
      s.AddStatic(btVector3(x + 1, 0.3f, z + 0.5f), i % 5 == 0);
      if (i % 7 == 0) s.AddRider(btVector3(x, 1, z - 1));
    }
  });
  auto compare = [&](int step) {
    ASSERT_EQ(ours.Pairs(), bullet.Pairs()) << "step " << step;
    ASSERT_EQ(ours.Manifolds(), bullet.Manifolds()) << "step " << step;
    std::vector<const btCollisionObject*> expected, listed;
    for (int i = 0; i < bullet.list().size(); ++i) {
      const btCollisionObject* co = bullet.list()[i];
      if (btRigidBody::upcast(co) || !co->isStaticObject()) expected.push_back(co);
    }
    for (int i = 0; i < ours.list().size(); ++i) listed.push_back(ours.list()[i]);
    ASSERT_EQ(listed.size(), expected.size()) << "step " << step;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The same object in both scenes sits at the same index of its scene.
      size_t k = 0;
      while (bullet.object(k) != expected[i]) ++k;
      ASSERT_EQ(listed[i], ours.object(k)) << "list entry " << i << " at step " << step;
      ASSERT_EQ(listed[i]->getWorldArrayIndex(), int(i));
    }
    for (size_t k = 0; k < bullet.size(); ++k) {
      const btTransform& a = bullet.object(k)->getWorldTransform();
      const btTransform& b = ours.object(k)->getWorldTransform();
      ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0) << "object " << k << " at step " << step;
    }
  };
  int removed = 0;
  for (int step = 0; step < 240; ++step) {
    both([step](Scene& s) { s.Step(step); });
    compare(step);
    if (HasFatalFailure()) return;
    // Take out a static, a body or a rider from the middle now and then, and
    // put some back later (at the end of Bullet's list).
    if (step % 20 == 5) {
      const size_t k = 3 + size_t(step) % (bullet.size() - 3);
      both([k](Scene& s) { s.Remove(s.object(k)); });
      ++removed;
      if (step % 40 == 5) both([k](Scene& s) { s.Add(s.object(k)); });
    }
    if (step == 100) both([](Scene& s) { s.AddBody(btVector3(0, 4, 0)); });
    // From here one body, thrown down at the floor, sweeps its contacts (which
    // the world leaves to Bullet).
    if (step == 150)
      both([](Scene& s) {
        for (size_t k = s.size(); k-- > 0;)
          if (btRigidBody* b = btRigidBody::upcast(s.object(k)); b && !b->isStaticOrKinematicObject()) {
            b->setCcdMotionThreshold(0.01f);
            b->setCcdSweptSphereRadius(0.2f);
            btTransform t = b->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0, 6, 0));
            b->setWorldTransform(t);
            b->activate(true);
            b->setLinearVelocity(btVector3(1, -30, 0));
            break;
          }
      });
  }
  EXPECT_GT(removed, 10);
  // The walks saw fewer objects than Bullet's list holds.
  EXPECT_LT(ours.list().size(), bullet.list().size() / 2);
}

}  // namespace
}  // namespace vt::test
