#pragma once
// The follow camera: moves its own object (whatever camera sits on it) to
// `distance` behind and `height` above its target, looking at the target,
// with damped position and rotation. It follows VehicleHooks::cameraTarget
// when that gives an object, else its own target. Runs in LateUpdate, after
// the vehicles have moved.
// In the cab view (VehicleSystem::followView) it sits in the driver's seat
// instead, rigidly: near the front of the target's box collider, below its
// roof, looking ahead along the target and a little down, where the side
// mirrors at the roof's front corners are in view. There its Camera's near
// plane moves out to just past the box's front, so the windscreen and the
// cab's inner walls do not cover the road ahead; it is given back on the
// way out of the cab.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

class FollowCamera final : public Component {
 public:
  GameObject* target() const { return target_.get(); }
  void setTarget(GameObject* t) { target_ = t; }
  // What it follows now: the hook's object, else its own target (may be null).
  GameObject* CurrentTarget() const;

  float distance() const { return distance_; }
  void setDistance(float d) { distance_ = d; }
  float height() const { return height_; }
  void setHeight(float h) { height_ = h; }
  // Rates per second: higher follows more tightly; 0 snaps.
  float damping() const { return damping_; }
  void setDamping(float d) { damping_ = d; }
  float rotationDamping() const { return rotationDamping_; }
  void setRotationDamping(float d) { rotationDamping_ = d; }
  // Height above the target's origin that the camera looks at.
  float lookAtHeight() const { return lookAtHeight_; }
  void setLookAtHeight(float h) { lookAtHeight_ = h; }

  // Degrees the cab view looks down from the target's heading.
  static constexpr float kCabPitch = 4;
  // The cab view's seat in the target's space: on its middle line, `kCabBack`
  // behind the front of its box collider and `kCabBelowRoof` below its top
  // (at most a third of the box), or `kCabSeat` without a box collider.
  static constexpr float kCabBack = 2.2f;
  static constexpr float kCabBelowRoof = 0.8f;
  static constexpr Vec3 kCabSeat{0, 2, 1};
  static Vec3 CabSeat(const GameObject& target);
  // The cab view's near plane: the seat's distance to the box's front and a little more.
  static float CabNearPlane(const GameObject& target);

  // Switches every follow camera of `engine` between the chase and the cab view.
  static void ToggleView(Engine& engine);

  // Jumps to the resting place behind the target (or to the seat) at once.
  void Snap();
  void LateUpdate() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  Ref<GameObject> target_;
  float distance_ = 9;
  float height_ = 3.5f;
  float damping_ = 5;
  float rotationDamping_ = 3;
  float lookAtHeight_ = 1.5f;
  void PlaceInCab(const GameObject& t);
  void LeaveCab();

  float yaw_ = 0;               // degrees, the damped heading it sits behind
  GameObject* last_ = nullptr;  // the target of the last frame, compared only
  bool inCab_ = false;          // the last frame was in the cab view
  float chaseNear_ = -1;        // the camera's own near plane while in the cab; -1: not in it
};

}  // namespace vt
