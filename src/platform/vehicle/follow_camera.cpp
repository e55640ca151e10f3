#include "platform/vehicle/follow_camera.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/vehicle/vehicle_hooks.h"

namespace vt {

namespace {

constexpr float kPi = 3.14159265358979f;

float YawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z) * (180.f / kPi); }

// Fraction of the way to go this frame for a rate per second.
float Follow(float rate, float dt) { return rate <= 0 ? 1.f : 1.f - std::exp(-rate * dt); }

}  // namespace

GameObject* FollowCamera::CurrentTarget() const {
  const VehicleHooks& hooks = VehicleSystem::Of(gameObject()->engine()).hooks;
  if (hooks.cameraTarget)
    if (GameObject* t = hooks.cameraTarget()) return t;
  return target_.get();
}

void FollowCamera::Snap() {
  GameObject* t = CurrentTarget();
  if (!t) return;
  yaw_ = YawOf(t->transform().forward());
  Vec3 tp = t->transform().position();
  Vec3 back = AngleAxis(yaw_, kUp) * kForward;
  transform().setPosition(tp - back * distance_ + kUp * height_);
  transform().LookAt(tp + kUp * lookAtHeight_);
  last_ = t;
}

void FollowCamera::LateUpdate() {
  GameObject* t = CurrentTarget();
  if (!t) return;
  if (t != last_) {
    Snap();
    return;
  }
  float dt = Time::deltaTime();
  float want = YawOf(t->transform().forward());
  float delta = std::remainder(want - yaw_, 360.f);
  yaw_ += delta * Follow(rotationDamping_, dt);
  Vec3 tp = t->transform().position();
  Vec3 desired = tp - (AngleAxis(yaw_, kUp) * kForward) * distance_ + kUp * height_;
  Vec3 pos = transform().position();
  transform().setPosition(pos + (desired - pos) * Follow(damping_, dt));
  transform().LookAt(tp + kUp * lookAtHeight_);
}

void FollowCamera::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  if (GameObject* t = target_.get()) target_ = map(t);
  last_ = nullptr;
}

}  // namespace vt
