#pragma once
// The physics world of one engine: Bullet behind the Rigidbody, collider and
// wheel components. Created on first use (by a physics component or the
// Physics facade); creating it sets the engine's fixed step to kFixedStep.
//
// Each fixed step (the engine's PhysicsStep, after every FixedUpdate):
//   1. pending changes: colliders, bodies and wheels enabled, disabled or
//      resized; layer and collision-matrix changes
//   2. transforms moved by game code since the last step move their bodies
//      and static colliders (teleports)
//   3. drag, then the wheels (suspension, drive, brake, grip), then Bullet
//      steps once by the fixed step
//   4. moving bodies' poses are written to their transforms
//   5. contacts are compared with the previous step's; new pairs (and ended
//      trigger pairs) become events, delivered in DeliverPhysicsEvents
// Same inputs in the same order give the same run: nothing here depends on
// addresses, hashing or the clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace vt {

struct OrientedBox;

class PhysicsWorld final : public Subsystem {
 public:
  // 60 steps a second: one step per frame at 60 fps, and stiff enough for
  // the buses' suspension.
  static constexpr float kFixedStep = 1.f / 60.f;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The engine's world, created when missing.
  static PhysicsWorld& Of(Engine& engine);
  // The current engine's world.
  static PhysicsWorld& Current();

  void PhysicsStep(float dt) override;
  void DeliverPhysicsEvents() override;
  void Render() override;
  void EndFrame() override;
  void ObjectDestroyed(GameObject& obj) override;
  void LayerChanged(GameObject& obj) override;
  void Shutdown() override;
  // Before other subsystems: its Render places interpolated bodies for the renderer.
  int Order() const override { return -100; }

  // Applies pending changes and transform moves now (what a step begins with).
  void Sync();

  struct Stats {
    int bodies = 0;
    int staticColliders = 0;
    int triggers = 0;
    int wheels = 0;
    int contactPairs = 0;  // touching pairs after the last step
    long long steps = 0;
    long long rays = 0;     // Physics ray casts so far (not the wheels' own)
    long long rayHits = 0;  // of which hit something
  };
  Stats stats() const;

  // For callers that skip ray casts which cannot meet what they look for
  // (ray_boxes.cpp). Appends a box for each collision object that a ray cast
  // meeting it reports as `obj` (RaycastHit::gameObject(): its body's, or its
  // own static colliders'), holding all a ray can hit of it, as casts see the
  // world now; nothing while changes are pending.
  static void AppendRayBoxes(const GameObject& obj, std::vector<OrientedBox>& out);
  // Changes to colliders or bodies that have not reached the world yet (the
  // next cast applies them first, so what it meets is not known before).
  static bool RayChangesPending();
  // Grows whenever collision objects join or leave the world or move, or a
  // step runs: while it stands still, AppendRayBoxes gives the same boxes.
  static uint64_t RayBoxesVersion();
  // For callers that skip casts whose closest hit is known to be something
  // they do not look for (raycast.cpp). True, with `distance`, when `obj`
  // has a static box collider that Physics::Raycast with these arguments
  // tests exactly and meets `distance` along the ray: the cast's closest hit
  // is then no farther (to the bit). False when that is not known: changes
  // pending, no such collider on the mask's layers and trigger rule, or the
  // ray misses it or starts inside it.
  static bool RayMeetsStaticBox(const GameObject& obj, const Vec3& origin, const Vec3& direction, float maxDistance,
                                float& distance, unsigned layerMask = kDefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Internal: the world's state, for the components' own files.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vt
