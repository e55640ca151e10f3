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
  float c = std::fabs(glm::dot(from, to));
  float angle = 2 * std::acos(std::min(c, 1.f)) * (180.f / kPi);
  if (angle <= degrees || angle < 1e-4f) return to;
  return glm::slerp(from, to, degrees / angle);
}

}  // namespace

std::vector<Vec3> PathMover::ResolvePoints() const {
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

void PathMover::Stop() { moving_ = false; }

void PathMover::Update() {
  if (!moving_ || gameObject()->GetComponent<Rigidbody>()) return;
  Advance(Time::deltaTime(), false);
}

void PathMover::FixedUpdate() {
  if (!moving_ || !gameObject()->GetComponent<Rigidbody>()) return;
  Advance(Time::deltaTime(), true);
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
    step -= len;
    if (next_ + 1 < n)
      ++next_;
    else if (loop_)
      next_ = 0;
    else
      moving_ = false;
  }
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
