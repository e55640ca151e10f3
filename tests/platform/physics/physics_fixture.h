/*
 * Scene builders return the bare object or body, so a test goes on to set layers, triggers or
 * velocities on it, then advances frames to let physics take the changes in. Events met on the way
 * collect by name in a log component.
 */
#pragma once
// A fresh engine with its physics world, and small builders for test scenes.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace vt::test {

// Counts the physics events an object receives.
class EventLog : public Component {
 public:
  void OnTriggerEnter(GameObject& other) override { enters.push_back(other.name()); }
  void OnTriggerExit(GameObject& other) override { exits.push_back(other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    // Stores the other object's name as a string, so the entry stays readable whatever later
    // happens to that object.
    collisions.push_back(c.gameObject->name());
    last = c;
  }
  std::vector<std::string> enters, exits, collisions;
  // Overwritten by each collision, so it matches the final entry of collisions.
  Collision last;
};

class PhysicsFixture : public EngineFixture {
 protected:
  PhysicsFixture() { PhysicsWorld::Of(engine()); }

  // One physics step per frame.
  void Steps(int n) { Frames(n); }

  // The position is set after parenting and is in world space, not relative to the parent.
  static GameObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform().setPosition(pos);
    go->AddComponent<BoxCollider>()->setSize(size);
    return go;
  }
  static GameObject* Ground(float top = 0, const Vec3& size = {200, 2, 200}) {
    // Lowers the centre by half the height so the upper face sits at top: with the defaults, 0 - 2
    // / 2 puts it at y = -1.
    return Box("Ground", {0, top - size.y / 2, 0}, size);
  }
  static Rigidbody* Body(GameObject* go, float mass = 1) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->setMass(mass);
    return rb;
  }
};

}  // namespace vt::test
