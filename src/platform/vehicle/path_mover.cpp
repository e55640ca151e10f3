/*
 * Carries an object along a list of points, which StartMoving copies into route_ so that later
 * changes to the path do not affect a run in progress. Objects without a Rigidbody advance in
 * Update; those with one advance in FixedUpdate, kinematic bodies through Advance and dynamic ones
 * through Drive. Both work towards route_[next_] and clear moving_ after the last point unless the
 * path loops.
 */
#include "platform/vehicle/path_mover.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace vt {

namespace {

constexpr float kPi = 3.14159265358979f;

// Turns `from` towards `to` by at most `degrees`.
Quat TurnTowards(const Quat& from, const Quat& to, float degrees) {
  // A quaternion and its negative are the same rotation, so the sign is dropped to measure the
  // smaller angle between the two.
  float c = std::fabs(glm::dot(from, to));
  float angle = 2 * std::acos(std::min(c, 1.f)) * (180.f / kPi);
  // The second test also keeps the division below away from a zero angle.
  if (angle <= degrees || angle < 1e-4f) return to;
  return glm::slerp(from, to, degrees / angle);
}

}  // namespace

std::vector<Vec3> PathMover::ResolvePoints() const {
  // A path object takes precedence over the point list even when it has no children, in which case
  // StartMoving warns and does not start.
  if (GameObject* p = path_.get()) {
    std::vector<Vec3> out;
    for (Transform* ch : p->transform().children()) out.push_back(ch->position());
    return out;
  }
  return points_;
}

void PathMover::StartMoving() {
  if (moving_) return;
  route_ = ResolvePoints();
  if (route_.empty()) {
    Debug::LogWarning("PathMover on '" + gameObject()->Path() + "' has no path to follow");
    return;
  }
  next_ = 0;
  moving_ = true;
}

void PathMover::Stop() {
  if (!moving_) return;
  moving_ = false;
  // Undoes the gravity switch that Drive makes; a kinematic body never had it changed.
  if (auto* body = gameObject()->GetComponent<Rigidbody>(); body && !body->isKinematic()) body->setUseGravity(true);
}

void PathMover::OnCollisionEnter(const Collision&) {
  if (auto* body = gameObject()->GetComponent<Rigidbody>(); body && !body->isKinematic()) Stop();
}

void PathMover::Update() {
  if (!moving_ || gameObject()->GetComponent<Rigidbody>()) return;
  Advance(Time::deltaTime(), false);
}

void PathMover::FixedUpdate() {
  auto* body = gameObject()->GetComponent<Rigidbody>();
  if (!moving_ || !body) return;
  if (body->isKinematic())
    Advance(Time::deltaTime(), true);
  else
    Drive(*body, Time::deltaTime());
}

void PathMover::Drive(Rigidbody& body, float dt) {
  body.setUseGravity(false);
  const Vec3 pos = body.position();
  const int n = static_cast<int>(route_.size());
  // Points passed (or all but reached) count as done.
  while (glm::length(route_[static_cast<size_t>(next_)] - pos) < std::max(1.f, speed_ * dt * 2)) {
    if (next_ + 1 < n) {
      ++next_;
    } else if (loop_) {
      next_ = 0;
    } else {
      // The body is brought to rest before Stop returns it to gravity, so it does not coast on
      // past the end.
      body.setVelocity(Vec3(0));
      Stop();
      return;
    }
  }
  const Vec3 to = route_[static_cast<size_t>(next_)] - pos;
  const Vec3 want = to * (speed_ / std::max(glm::length(to), 1e-3f));
  Vec3 change = want - body.velocity();
  // The velocity may change only this much per step: a grip of 8 over 0.02 s allows 0.16 m/s, so
  // bends are cut wide at high speed.
  const float most = grip_ * dt;
  if (glm::length(change) > most) change *= most / glm::length(change);
  body.setVelocity(body.velocity() + change);
  // Face where it goes, turning about the vertical at up to turnSpeed.
  const Vec3 flat{to.x, 0, to.z};
  if (glm::length(flat) > 1e-3f) body.MoveRotation(TurnTowards(body.rotation(), LookRotation(flat), turnSpeed_ * dt));
}

void PathMover::Advance(float dt, bool physics) {
  Rigidbody* body = physics ? gameObject()->GetComponent<Rigidbody>() : nullptr;
  Vec3 pos = body ? body->position() : transform().position();
  Quat rot = body ? body->rotation() : transform().rotation();
  float step = speed_ * dt;
  const int n = static_cast<int>(route_.size());
  while (moving_ && step > 0) {
    Vec3 to = route_[static_cast<size_t>(next_)] - pos;
    float len = glm::length(to);
    if (len > step) {
      pos += to * (step / len);
      break;
    }
    pos = route_[static_cast<size_t>(next_)];
    // Distance left over after reaching a point is spent on the next leg: with a 1 m step and a
    // point 0.4 m away, 0.6 m remains.
    step -= len;
    if (next_ + 1 < n)
      ++next_;
    else if (loop_)
      next_ = 0;
    else
      moving_ = false;
  }
  // next_ stays on the last point when the path ends, so the index is still valid; the heading is
  // then left as it was.
  Vec3 ahead = route_[static_cast<size_t>(next_)] - pos;
  if (moving_ && glm::length(ahead) > 1e-3f) rot = TurnTowards(rot, LookRotation(ahead), turnSpeed_ * dt);
  if (body) {
    body->MovePosition(pos);
    body->MoveRotation(rot);
  } else {
    transform().setPosition(pos);
    transform().setRotation(rot);
  }
}

void PathMover::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  if (GameObject* p = path_.get()) path_ = map(p);
  moving_ = false;
}

}  // namespace vt
