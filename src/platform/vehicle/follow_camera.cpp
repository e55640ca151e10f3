/*
 * Places the camera object late in each frame, either easing towards a spot behind the target or
 * fixed to a seat in its cab. LateUpdate reads the view shared through VehicleSystem; a new target
 * or a return from the cab goes through Snap, which also resets the damped heading. PlaceInCab
 * borrows the Camera's near plane and LeaveCab hands it back.
 */
#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/vehicle/vehicle_hooks.h"

namespace vt {

namespace {

constexpr float kPi = 3.14159265358979f;

// Only x and z count, so a target that pitches on a slope keeps its heading: +z gives 0 degrees,
// +x gives 90.
float YawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z) * (180.f / kPi); }

// Fraction of the way to go this frame for a rate per second.
float Follow(float rate, float dt) { return rate <= 0 ? 1.f : 1.f - std::exp(-rate * dt); }

// How far the cab view's seat sits behind the front of the box.
float CabBack(const BoxCollider& box) { return std::min(FollowCamera::kCabBack, box.size().z / 3); }

}  // namespace

GameObject* FollowCamera::CurrentTarget() const {
  const VehicleHooks& hooks = VehicleSystem::Of(gameObject()->engine()).hooks;
  if (hooks.cameraTarget)
    if (GameObject* t = hooks.cameraTarget()) return t;
  return target_.get();
}

Vec3 FollowCamera::CabSeat(const GameObject& target) {
  const auto* box = target.GetComponent<BoxCollider>();
  if (!box) return kCabSeat;
  const Vec3 c = box->center(), s = box->size();
  // For a box 3 high and 6 long centred on the origin, the seat is at y = 1.5 - 0.8 = 0.7 and z =
  // 3 - 2 = 1.
  return {c.x, c.y + s.y * 0.5f - std::min(kCabBelowRoof, s.y / 3), c.z + s.z * 0.5f - CabBack(*box)};
}

float FollowCamera::CabNearPlane(const GameObject& target) {
  const auto* box = target.GetComponent<BoxCollider>();
  return (box ? CabBack(*box) : 0) + 0.1f;
}

void FollowCamera::ToggleView(Engine& engine) {
  FollowView& view = VehicleSystem::Of(engine).followView;
  view = view == FollowView::Cab ? FollowView::Chase : FollowView::Cab;
}

void FollowCamera::PlaceInCab(const GameObject& t) {
  transform().setPosition(t.transform().TransformPoint(CabSeat(t)));
  transform().setRotation(t.transform().rotation() * AngleAxis(kCabPitch, kRight));
  if (auto* cam = gameObject()->GetComponent<Camera>()) {
    // Saved on the first cab frame only; saving on later frames would store the cab's own near
    // plane as the one to give back.
    if (chaseNear_ < 0) chaseNear_ = cam->nearClipPlane();
    cam->setNearClipPlane(std::max(chaseNear_, CabNearPlane(t)));
  }
}

void FollowCamera::LeaveCab() {
  if (chaseNear_ < 0) return;
  if (auto* cam = gameObject()->GetComponent<Camera>()) cam->setNearClipPlane(chaseNear_);
  chaseNear_ = -1;
}

void FollowCamera::Snap() {
  GameObject* t = CurrentTarget();
  if (!t) return;
  last_ = t;
  if (VehicleSystem::Of(gameObject()->engine()).followView == FollowView::Cab) {
    PlaceInCab(*t);
    return;
  }
  LeaveCab();
  yaw_ = YawOf(t->transform().forward());
  Vec3 tp = t->transform().position();
  Vec3 back = AngleAxis(yaw_, kUp) * kForward;
  transform().setPosition(tp - back * distance_ + kUp * height_);
  transform().LookAt(tp + kUp * lookAtHeight_);
}

void FollowCamera::LateUpdate() {
  GameObject* t = CurrentTarget();
  if (!t) return;
  const bool cab = VehicleSystem::Of(gameObject()->engine()).followView == FollowView::Cab;
  // A new target, or back from the cab: straight to the new place.
  if (t != last_ || (!cab && inCab_)) {
    // Snap does not touch inCab_, so it must be updated first, or every following chase frame
    // would snap again.
    inCab_ = cab;
    Snap();
    return;
  }
  inCab_ = cab;
  if (cab) {
    PlaceInCab(*t);
    return;
  }
  float dt = Time::deltaTime();
  float want = YawOf(t->transform().forward());
  // Takes the short way round: from -170 to 170 degrees the raw difference is 340, which becomes
  // -20.
  float delta = std::remainder(want - yaw_, 360.f);
  yaw_ += delta * Follow(rotationDamping_, dt);
  Vec3 tp = t->transform().position();
  Vec3 desired = tp - (AngleAxis(yaw_, kUp) * kForward) * distance_ + kUp * height_;
  Vec3 pos = transform().position();
  // The share depends on the frame time, so the motion looks alike at different frame rates: a
  // rate of 5 over 0.02 s covers about 9.5 % of the gap.
  transform().setPosition(pos + (desired - pos) * Follow(damping_, dt));
  transform().LookAt(tp + kUp * lookAtHeight_);
}

void FollowCamera::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  if (GameObject* t = target_.get()) target_ = map(t);
  last_ = nullptr;
}

}  // namespace vt
