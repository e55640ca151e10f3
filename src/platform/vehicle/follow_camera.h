#pragma once
// The follow camera: moves its own object (whatever camera sits on it) to
// `distance` behind and `height` above its target, looking at the target,
// with damped position and rotation. It follows VehicleHooks::cameraTarget
// when that gives an object, else its own target. Runs in LateUpdate, after
// the vehicles have moved.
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

  // Jumps to the resting place behind the target at once.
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
  float yaw_ = 0;               // degrees, the damped heading it sits behind
  GameObject* last_ = nullptr;  // the target of the last frame, compared only
};

}  // namespace vt
