#pragma once
// A heavy bus on four wheels, and grounds to drive it on.
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "support/engine_fixture.h"

namespace vt::test {

class BusFixture : public EngineFixture {
 protected:
  static constexpr float kBusMass = 12000;

  BusFixture() { PhysicsWorld::Of(engine()); }

  // A flat road: a box whose top is at y = 0 (or a slope rising `gradePercent` along +z).
  static GameObject* Road(float gradePercent = 0, float length = 3000) {
    auto* g = GameObject::Create("Road");
    g->AddComponent<BoxCollider>()->setSize({60, 2, length});
    float angle = std::atan(gradePercent / 100.f) * 180.f / 3.14159265f;
    g->transform().setRotation(AngleAxis(-angle, kRight));
    g->transform().setPosition(g->transform().rotation() * Vec3(0, -1, length / 2 - 20));
    return g;
  }

  // The bus stands with its origin on the ground at `pos`, facing +z (tilted by `pitch` degrees nose up).
  static VehicleController* Bus(const std::string& name, const Vec3& pos, float topSpeed = 90, float pitch = 0) {
    auto* root = GameObject::Create(name);
    root->transform().setPosition(pos + Vec3(0, 0.25f, 0));
    root->transform().setRotation(AngleAxis(-pitch, kRight));
    auto* shell = GameObject::Create("Shell", root);
    shell->transform().setLocalPosition({0, 2.0f, 0});
    shell->AddComponent<BoxCollider>()->setSize({2.5f, 2.6f, 11});
    const Vec3 at[4] = {{-1.05f, 0.9f, 3.8f}, {1.05f, 0.9f, 3.8f}, {-1.05f, 0.9f, -3.6f}, {1.05f, 0.9f, -3.6f}};
    for (int i = 0; i < 4; ++i) {
      auto* w = GameObject::Create("Wheel" + std::to_string(i), root);
      w->transform().setLocalPosition(at[i]);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->setRadius(0.55f);
      wc->setMass(120);
      wc->setSuspensionDistance(0.35f);
      wc->setSuspensionSpring({150000, 20000});
      wc->setForwardFriction(1.3f);
      wc->setSidewaysFriction(1.3f);
    }
    auto* rb = root->AddComponent<Rigidbody>();
    rb->setMass(kBusMass);
    rb->setDrag(0.01f);
    rb->setAngularDrag(0.5f);
    rb->setCenterOfMass({0, 1.1f, 0});
    auto* vc = root->AddComponent<VehicleController>();
    vc->setTopSpeed(topSpeed);
    return vc;
  }
};

}  // namespace vt::test
