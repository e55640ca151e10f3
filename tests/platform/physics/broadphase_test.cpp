// The broadphase that finds a moving object's pairs with the resting ones
// through a grid, against Bullet's own: the same world stepped with each
// must make the same pairs in the same order and move the same to the bit.
#include "platform/physics/broadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/raw_bullet_world.h"

namespace vt::test {
namespace {

// A floor with blocks and triggers strewn over it, boxes thrown across it
// that come to rest (and so move into the resting tree) and are knocked or
// woken again, kinematic boxes sweeping through, statics taken out and put
// back, and the resting tree rebuilt now and then, as the engine does.
template <class Broadphase>
class Scene {
 public:
  Scene() : world_(raw_.Make()) {
    world_->setForceUpdateAllAabbs(false);  // as the engine's world
    floor_ = std::make_unique<btBoxShape>(btVector3(120, 1, 120));
    block_ = std::make_unique<btBoxShape>(btVector3(0.8f, 0.5f, 1.6f));
    gate_ = std::make_unique<btBoxShape>(btVector3(3, 2, 0.5f));
    AddStatic(btVector3(0, -1, 0), floor_.get(), false);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-100, 100), unit(0, 1);
    for (int i = 0; i < 90; ++i) AddStatic(btVector3(across(rng), 0.4f, across(rng)), nullptr, i % 3 == 0);
    std::vector<btVector3> sweeps;
    for (int i = 0; i < 28; ++i) {
      const bool kinematic = i % 7 == 0;
      const btVector3 at(across(rng), 1.5f + 2 * unit(rng), across(rng));
      AddBody(at, kinematic, btVector3(12 * unit(rng) - 6, 0, 12 * unit(rng) - 6));
      if (kinematic) sweeps.push_back(at);
    }
    // Triggers three to a spot on the kinematic boxes' way, so that one
    // search meets several new ones at once.
    for (const btVector3& at : sweeps)
      for (int k = 1; k <= 5; ++k)
        for (int j = 0; j < 3; ++j)
          AddStatic(at + btVector3(12.f * float(k) + 0.7f * float(j), -1, 2.4f * float(k) - 0.5f * float(j)), nullptr,
                    true);
  }

  ~Scene() {
    for (auto& o : objects_)
      if (o->getBroadphaseHandle()) world_->removeCollisionObject(o.get());
  }

  void Step(int step) {
    for (auto& o : objects_)
      if (o->isKinematicObject()) {  // sweeping back and forth across the floor
        btTransform t = o->getWorldTransform();
        const float dir = (step / 300) % 2 ? -1.f : 1.f;
        t.setOrigin(t.getOrigin() + btVector3(0.25f * dir, 0, 0.05f * dir));
        o->setWorldTransform(t);
      }
    if (step % 150 == 75) {  // a resting box woken by a push
      btRigidBody* b = btRigidBody::upcast(objects_[91 + size_t(step / 150) * 5 % 28].get());
      if (!b->isStaticOrKinematicObject()) {
        b->activate(true);
        b->setLinearVelocity(btVector3(8, 2, -5));
      }
    }
    if (step % 240 == 120) {  // a static taken out, put back 120 steps later
      btCollisionObject* co = objects_[1 + size_t(step / 240) * 7 % 90].get();
      if (co->getBroadphaseHandle()) {
        world_->removeCollisionObject(co);
        removed_.push_back(co);
      }
    }
    if (step % 240 == 0 && !removed_.empty()) {
      world_->addCollisionObject(removed_.back(), 1, -1);
      removed_.back()->setActivationState(ISLAND_SLEEPING);
      removed_.pop_back();
    }
    if (step % 200 == 199) OptimizeResting();
    world_->stepSimulation(1.f / 60, 0);
  }

  // The pairs, by their proxies' creation numbers, in the cache's order.
  std::vector<int> Pairs() const {
    std::vector<int> out;
    const btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
      out.insert(out.end(), {pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId});
    return out;
  }
  int Sleeping() const {
    int n = 0;
    for (const auto& o : objects_) n += btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING;
    return n;
  }
  const btCollisionObject& object(size_t i) const { return *objects_[i]; }
  size_t size() const { return objects_.size(); }
  Broadphase& broadphase() { return raw_.broadphase; }

 private:
  void OptimizeResting() {
    if constexpr (std::is_same_v<Broadphase, btDbvtBroadphase>)
      raw_.broadphase.m_sets[1].optimizeTopDown();
    else
      raw_.broadphase.OptimizeResting();
  }

  void AddStatic(const btVector3& at, btCollisionShape* shape, bool trigger) {
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(shape ? shape : trigger ? gate_.get() : block_.get());
    co->setWorldTransform(btTransform(btQuaternion(0.37f * float(objects_.size()), 0, 0), at));
    co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                          (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    world_->addCollisionObject(co.get(), 1, -1);
    co->setActivationState(ISLAND_SLEEPING);
    objects_.push_back(std::move(co));
  }

  void AddBody(const btVector3& at, bool kinematic, const btVector3& velocity) {
    btVector3 inertia(0, 0, 0);
    if (!kinematic) block_->calculateLocalInertia(40, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0 : 40, nullptr, block_.get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion(0.5f * float(objects_.size()), 0.1f, 0), at);
    auto body = std::make_unique<btRigidBody>(ci);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setLinearVelocity(velocity);
    }
    world_->addRigidBody(body.get(), 1, -1);
    objects_.push_back(std::move(body));
  }

  RawBulletWorldWith<Broadphase> raw_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btBoxShape> floor_, block_, gate_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<btCollisionObject*> removed_;
};

TEST(BroadphaseTest, PairsWithRestingObjectsComeAsFromBulletsOwnTreeWalk) {
  Scene<btDbvtBroadphase> bullet;
  Scene<detail::Broadphase> ours;
  int slept = 0;
  for (int step = 0; step < 1200; ++step) {
    bullet.Step(step);
    ours.Step(step);
    ASSERT_EQ(ours.Pairs(), bullet.Pairs()) << "step " << step;
    for (size_t k = 0; k < bullet.size(); ++k) {
      const btTransform& a = bullet.object(k).getWorldTransform();
      const btTransform& b = ours.object(k).getWorldTransform();
      ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0) << "object " << k << " at step " << step;
    }
    slept = std::max(slept, bullet.Sleeping());
  }
  // Boxes came to rest (into the resting tree) and the grid answered most searches.
  EXPECT_GT(slept, 5);
  EXPECT_GT(ours.broadphase().gridSearches(), 1000);
}

// Bullet's aligned allocations, logged while `current` is set: each
// allocation's size, and for each freeing the logged allocation it frees
// (by its number; -1 for one made before).
struct AllocationLog {
  static AllocationLog* current;
  std::vector<std::pair<size_t, int>> events;  // (size, 0) made, (0, number) freed
  std::vector<void*> made;
  static void* Allocate(size_t size, int alignment) {
    const auto a = static_cast<size_t>(alignment);
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (current) {
      current->events.emplace_back(size, 0);
      current->made.push_back(p);
    }
    return p;
  }
  static void Free(void* p) {
    if (current) {
      const auto it = std::find(current->made.begin(), current->made.end(), p);
      current->events.emplace_back(0, it == current->made.end() ? -1 : int(it - current->made.begin()));
    }
    std::free(p);
  }
};
AllocationLog* AllocationLog::current = nullptr;

// A tree as its walk meets it (-1 for an inner node, else the leaf's number),
// and every node's bounds, to the bit.
void Describe(const btDbvtNode* n, std::vector<int>& shape, std::vector<unsigned char>& bounds) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&n->volume);
  bounds.insert(bounds.end(), bytes, bytes + 12);  // the minimum's x, y, z
  bounds.insert(bounds.end(), bytes + 16, bytes + 28);
  if (n->isleaf()) {
    shape.push_back(n->dataAsInt);
    return;
  }
  shape.push_back(-1);
  Describe(n->childs[0], shape, bounds);
  Describe(n->childs[1], shape, bounds);
}

// A resting tree of many objects (split top-down, then joined bottom-up),
// a quarter of them alike and some flat, rebuilt by Bullet and by ours: the same
// tree, with the same nodes made and freed in the same order.
TEST(BroadphaseTest, RebuildsTheRestingTreeAsBulletsOwnTopDownRebuild) {
  btAlignedAllocSetCustomAligned(AllocationLog::Allocate, AllocationLog::Free);
  // The last: 200 all alike, which no axis parts.
  for (int count : {1, 2, 90, 129, 1500, 200}) {
    SCOPED_TRACE(count);
    std::vector<int> shapes[2];
    std::vector<unsigned char> bounds[2];
    AllocationLog logs[2];
    for (int ours = 0; ours < 2; ++ours) {
      btDbvt tree;
      std::mt19937 rng(5);
      std::uniform_real_distribution<float> across(-300, 300), size(0, 6);
      for (int i = 0; i < count; ++i) {
        btVector3 lo(across(rng), size(rng) * 0.2f, across(rng));
        btVector3 hi = lo + btVector3(size(rng), i % 9 == 0 ? 0.f : size(rng), size(rng));
        if (i % 4 == 1 || count == 200) {  // alike: one of three boxes, or all one
          const float x = count == 200 ? 0.f : 3.f * float(i / 4 % 3);
          lo.setValue(10 + x, 0, 10);
          hi.setValue(12 + x, 1, 12);
        }
        tree.insert(btDbvtVolume::FromMM(lo, hi), nullptr)->dataAsInt = i;
      }
      detail::TopDownScratch scratch;
      AllocationLog::current = &logs[ours];
      if (ours)
        detail::OptimizeTopDown(tree, scratch);
      else
        tree.optimizeTopDown();
      AllocationLog::current = nullptr;
      Describe(tree.m_root, shapes[ours], bounds[ours]);
    }
    EXPECT_EQ(shapes[1], shapes[0]);
    EXPECT_EQ(bounds[1], bounds[0]);
    EXPECT_EQ(logs[1].events, logs[0].events);
    EXPECT_GE(logs[0].events.size(), size_t(2 * (count - 1)));
    EXPECT_EQ(int(std::count(shapes[0].begin(), shapes[0].end(), -1)), count - 1);
  }
  btAlignedAllocSetCustomAligned(nullptr, nullptr);
}

}  // namespace
}  // namespace vt::test
