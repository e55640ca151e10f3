#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/oriented_box.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "platform/vehicle/waypoint_container.h"

namespace vt {

namespace {

constexpr float kG = 9.81f;
constexpr float kPi = 3.14159265358979f;
// Bends are planned for no faster than this (m/s), however gentle.
constexpr float kStraight = 200;
// A waypoint counts as reached this close (m).
constexpr float kReach = 4;
// Stuck: throttle open and slower than this (m/s) for kStuckTime seconds.
constexpr float kStuckSpeed = 0.5f;
constexpr float kStuckTime = 2.5f;
constexpr float kBackOffTime = 1.5f;
// Farther than this from the line (m), it looks for the nearest waypoint again.
constexpr float kLost = 40;
// Keeping clear: room left between it and a vehicle it passes (m), half the
// width it assumes of that vehicle, the gap it follows at when it cannot
// pass (m), half the length it assumes of what it passes (m), and how fast it
// moves sideways (m/s).
constexpr float kPassingGap = 1.0f;
constexpr float kOtherHalfWidth = 1.3f;
constexpr float kFollowGap = 10;
constexpr float kOtherHalfLength = 2.5f;
constexpr float kSideSpeed = 4;
constexpr float kSideLag = 0.6f;  // s: the vehicle follows its steering this late
constexpr float kManoeuvreSpeed = 5;
// Room left around what the keep-clear rays may meet, for rounding (the
// cast's segment is the ray's own, its end worked out again).
constexpr float kRayMargin = 0.05f;

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Radius of the circle through three points, in plan view.
float TurnRadius(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab = Flat(b - a), bc = Flat(c - b), ca = Flat(a - c);
  float cross = std::fabs(ab.x * bc.z - ab.z * bc.x);
  if (cross < 1e-6f) return 1e9f;
  return glm::length(ab) * glm::length(bc) * glm::length(ca) / (2 * cross);
}

}  // namespace

void AIDriver::setWaypointContainer(GameObject* container) {
  container_ = container;
  loaded_ = false;
  if (gameObject() && isActiveAndEnabled()) Restart();
}

void AIDriver::Awake() { controller_ = gameObject()->GetComponent<VehicleController>(); }

void AIDriver::OnEnable() {
  if (!controller_) controller_ = gameObject()->GetComponent<VehicleController>();
  if (controller_) controller_->driver_ = this;
  stuckTime_ = reverseLeft_ = 0;
}

void AIDriver::OnDisable() {
  Park();
  if (controller_ && controller_->driver_ == this) controller_->driver_ = nullptr;
}

void AIDriver::Start() {
  if (!loaded_) Restart();
  if (auto* box = gameObject()->GetComponent<BoxCollider>()) halfSize_ = {box->size().x * 0.5f, box->size().z * 0.5f};
}

void AIDriver::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  if (GameObject* c = container_.get()) container_ = map(c);
  controller_ = nullptr;
  loaded_ = false;
}

void AIDriver::Park() {
  if (!controller_) return;
  controller_->setThrottle(0);
  controller_->setBrake(0);
  controller_->setHandbrake(1);
  controller_->setSteer(0);
}

void AIDriver::LoadWaypoints() {
  loaded_ = true;
  points_.clear();
  cornerSpeed_.clear();
  loop_ = false;
  GameObject* c = container_.get();
  if (!c) return;
  if (auto* wc = c->GetComponent<WaypointContainer>()) {
    points_ = wc->positions();
    loop_ = wc->loop();
  } else {
    for (Transform* ch : c->transform().children())
      if (ch->gameObject()->CompareTag("Waypoint")) points_.push_back(ch->position());
  }
  const size_t n = points_.size();
  cornerSpeed_.assign(n, kStraight);
  for (size_t i = 0; i < n; ++i) {
    bool first = i == 0, last = i + 1 == n;
    if ((first || last) && !loop_) continue;
    const Vec3& a = points_[first ? n - 1 : i - 1];
    const Vec3& b = points_[i];
    const Vec3& d = points_[last ? 0 : i + 1];
    cornerSpeed_[i] = std::min(kStraight, std::sqrt(cornerGrip_ * kG * TurnRadius(a, b, d)));
  }
}

int AIDriver::NearestAhead(const Vec3& pos, const Vec3& fwd) const {
  int best = -1, any = 0;
  float bestD = 1e30f, anyD = 1e30f;
  for (size_t i = 0; i < points_.size(); ++i) {
    Vec3 d = points_[i] - pos;
    float dist = glm::length(d);
    if (dist < anyD) {
      anyD = dist;
      any = static_cast<int>(i);
    }
    if (glm::dot(Flat(d), Flat(fwd)) > 0 && dist < bestD) {
      bestD = dist;
      best = static_cast<int>(i);
    }
  }
  return best >= 0 ? best : any;
}

void AIDriver::Restart() {
  LoadWaypoints();
  finished_ = false;
  stuckTime_ = reverseLeft_ = 0;
  shift_ = wantShift_ = laneOffset_;
  nearby_.clear();
  current_ = points_.empty() ? 0 : NearestAhead(transform().position(), transform().forward());
}

// The point `distance` metres along the line from `from`'s place on the
// segment that ends at waypoint `segment`.
Vec3 AIDriver::PointAlong(int segment, const Vec3& from, float distance) const {
  const int n = static_cast<int>(points_.size());
  Vec3 a = segment > 0 ? points_[static_cast<size_t>(segment - 1)] : (loop_ ? points_.back() : from);
  Vec3 b = points_[static_cast<size_t>(segment)];
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 1e-6f ? std::clamp(glm::dot(from - a, ab) / len2, 0.f, 1.f) : 1.f;
  Vec3 q = a + ab * t;
  int next = segment;
  for (int guard = 0; guard < n + 1; ++guard) {
    Vec3 to = points_[static_cast<size_t>(next)] - q;
    float d = glm::length(to);
    if (d >= distance) return q + to * (distance / std::max(d, 1e-6f));
    distance -= d;
    q = points_[static_cast<size_t>(next)];
    if (next + 1 < n)
      ++next;
    else if (loop_)
      next = 0;
    else
      return q;
  }
  return q;
}

// The fastest it may go now and still slow down in time for every bend ahead.
float AIDriver::PlannedSpeed(int segment, const Vec3& pos, float speedMs) const {
  const int n = static_cast<int>(points_.size());
  float horizon = speedMs * speedMs / (2 * brakingDeceleration_) + 30;
  float allowed = kStraight;
  float along = glm::length(points_[static_cast<size_t>(segment)] - pos);
  Vec3 prev = points_[static_cast<size_t>(segment)];
  int i = segment;
  for (int guard = 0; guard < n && along < horizon; ++guard) {
    allowed = std::min(allowed, std::sqrt(cornerSpeed_[static_cast<size_t>(i)] * cornerSpeed_[static_cast<size_t>(i)] +
                                          2 * brakingDeceleration_ * along));
    if (i + 1 < n)
      ++i;
    else if (loop_)
      i = 0;
    else {
      // The end of the line: come to a stop there.
      allowed = std::min(allowed, std::sqrt(2 * brakingDeceleration_ * along));
      break;
    }
    along += glm::length(points_[static_cast<size_t>(i)] - prev);
    prev = points_[static_cast<size_t>(i)];
  }
  return allowed;
}

Vec3 AIDriver::RightAlong(int segment, const Vec3& from, float distance) const {
  Vec3 d = Flat(PointAlong(segment, from, distance + 1) - PointAlong(segment, from, distance));
  if (glm::length(d) < 1e-4f) d = Flat(transform().forward());
  d = glm::normalize(d);
  return {d.z, 0, -d.x};
}

float AIDriver::LineOffset(const Vec3& p) const {
  const int n = static_cast<int>(points_.size());
  float best = 1e30f, offset = 0;
  for (int i = std::max(1, current_ - 2); i < std::min(n, current_ + 12); ++i) {
    Vec3 a = Flat(points_[static_cast<size_t>(i - 1)]), b = Flat(points_[static_cast<size_t>(i)]), q = Flat(p);
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 < 1e-6f) continue;
    float t = std::clamp(glm::dot(q - a, ab) / len2, 0.f, 1.f);
    Vec3 c = a + ab * t;
    float d = glm::length(q - c);
    if (d < best) {
      best = d;
      offset = glm::dot(q - c, Vec3(ab.z, 0, -ab.x)) / std::sqrt(len2);
    }
  }
  return offset;
}

float AIDriver::KeepClear(const Vec3& pos, const Vec3& fwd, float speed, float dt) {
  float allowed = kStraight;
  const Vec3 up{0, 1, 0};
  auto ahead = [&](const GameObject& other) { return glm::dot(other.transform().position() - pos, fwd); };
  std::erase_if(nearby_, [&](const Nearby& n) { return !n.object || ahead(*n.object) < -(halfSize_.y + 6); });
  if (keepClear_) {
    // Rays from its front corners and centre along its path ahead.
    const Vec3 side = transform().right();
    const Vec3 front = pos + fwd * (halfSize_.y + 0.3f) + up;
    std::array<std::pair<Vec3, Vec3>, 6> rays;
    size_t r = 0;
    for (float d : {8 + std::fabs(speed) * 0.8f, 8 + std::fabs(speed) * 1.6f}) {
      const Vec3 right = RightAlong(current_, pos, d);
      const Vec3 at = PointAlong(current_, pos, d) + right * shift_ + up;
      for (float k : {-1.f, 0.f, 1.f}) rays[r++] = {front + side * (k * halfSize_.x), at + right * (k * halfSize_.x)};
    }
    // Meeting itself, or what it already keeps clear of, changes nothing, as
    // meeting nothing does: a ray that can meet nothing else is not cast.
    auto passesOver = [&](const GameObject* other) {
      return other == gameObject() ||
             std::any_of(nearby_.begin(), nearby_.end(), [&](const Nearby& n) { return n.object.get() == other; });
    };
    Vec3 lo = rays[0].first, hi = lo;
    for (const auto& [from, to] : rays) {
      lo = glm::min(lo, glm::min(from, to));
      hi = glm::max(hi, glm::max(from, to));
    }
    rayBounds_.clear();
    const bool known = Physics::RayBoundsWithin(lo - kRayMargin, hi + kRayMargin, keepClear_,
                                                QueryTriggerInteraction::Ignore, rayBounds_);
    auto mayMatter = [&](const Vec3& from, const Vec3& to) {
      return std::any_of(rayBounds_.begin(), rayBounds_.end(), [&](const RayBounds& b) {
        const OrientedBox box{(b.lo + b.hi) * 0.5f, glm::mat3(1), (b.hi - b.lo) * 0.5f};
        return !passesOver(b.object) && box.NearSegment(from, to, kRayMargin);
      });
    };
    for (const auto& [from, to] : rays) {
      if (known && !mayMatter(from, to)) continue;
      RaycastHit hit;
      if (!Physics::Raycast(from, to - from, hit, glm::length(to - from), keepClear_, QueryTriggerInteraction::Ignore))
        continue;
      GameObject* other = hit.rigidbody ? hit.rigidbody->gameObject() : hit.collider->gameObject();
      if (passesOver(other)) continue;
      auto* box = dynamic_cast<BoxCollider*>(hit.collider);
      nearby_.push_back({other, box ? box->size().x * 0.5f : kOtherHalfWidth});
    }
  }
  // The side shift nearest to its lane that passes all of them with a gap
  // (else nearest to where it is now), within the room beside the line.
  std::vector<Vec2> blocked;
  const GameObject* closest = nullptr;
  for (const Nearby& n : nearby_) {
    const float at = LineOffset(n.object->transform().position());
    const float clear = n.halfWidth + halfSize_.x + kPassingGap;
    blocked.push_back({at - clear, at + clear});
    if (ahead(*n.object) > 0 && (!closest || ahead(*n.object) < ahead(*closest))) closest = n.object.get();
  }
  auto free = [&](float x) {
    return x >= -passingRoom_ && x <= passingRoom_ &&
           std::none_of(blocked.begin(), blocked.end(), [x](const Vec2& b) { return x > b.x && x < b.y; });
  };
  bool found = false;
  if (free(laneOffset_)) {
    wantShift_ = laneOffset_;
    found = true;
  } else {
    std::vector<float> options{laneOffset_, -passingRoom_, passingRoom_};
    for (const Vec2& b : blocked) options.insert(options.end(), {b.x, b.y});
    for (float x : options)
      if (free(x) && (!found || std::fabs(x - shift_) < std::fabs(wantShift_ - shift_))) {
        wantShift_ = x;
        found = true;
      }
  }
  if (closest) {
    auto* body = closest->GetComponent<Rigidbody>();
    const float theirs = body ? glm::dot(body->velocity(), fwd) : 0.f;
    const float room = ahead(*closest) - halfSize_.y - kOtherHalfLength;
    if (!found) {
      // No way past: follow the nearest one ahead.
      allowed = std::max(0.f, theirs + (room - kFollowGap) * 0.5f);
    } else if (const float side = std::fabs(wantShift_ - LineOffset(pos));
               side > 0.3f && room < std::fabs(speed) * kSideLag * 2) {
      // Still moving aside (the body lags its steering) and close: slow
      // enough to be clear of it in time, yet rolling, since it moves aside
      // only as it goes.
      allowed = std::max(kManoeuvreSpeed, std::max(theirs, 0.f) + std::max(room, 0.f) / (side / kSideSpeed + kSideLag));
    }
  }
  float step = kSideSpeed * dt;
  shift_ += std::clamp(wantShift_ - shift_, -step, step);
  return allowed;
}

void AIDriver::FixedUpdate() {
  if (!controller_) controller_ = gameObject()->GetComponent<VehicleController>();
  if (!controller_ || VehicleSystem::Of(gameObject()->engine()).Held(*gameObject())) return;
  if (!loaded_) Restart();
  const int n = static_cast<int>(points_.size());
  if (n == 0 || finished_) {
    targetSpeed_ = 0;
    Park();
    return;
  }
  const float dt = Time::deltaTime();
  const Vec3 pos = transform().position();
  const Vec3 fwd = transform().forward();
  Rigidbody* body = controller_->body();
  const float speed = body ? glm::dot(body->velocity(), fwd) : 0.f;

  // Progress: past the end of the current segment, or close to its waypoint.
  for (int guard = 0; guard < n; ++guard) {
    Vec3 b = points_[static_cast<size_t>(current_)];
    Vec3 a = current_ > 0 ? points_[static_cast<size_t>(current_ - 1)] : (loop_ ? points_.back() : pos);
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    bool passed = len2 > 1e-6f && glm::dot(pos - a, ab) / len2 >= 1;
    if (!passed && glm::length(Flat(b - pos)) > kReach + std::fabs(speed) * 0.1f) break;
    if (current_ + 1 < n) {
      ++current_;
    } else if (loop_) {
      current_ = 0;
    } else {
      current_ = n;
      finished_ = true;
      targetSpeed_ = 0;
      Park();
      return;
    }
  }
  if (glm::length(points_[static_cast<size_t>(current_)] - pos) > kLost + std::fabs(speed) * 2)
    current_ = NearestAhead(pos, fwd);

  const float clearSpeed = KeepClear(pos, fwd, speed, dt);
  // Steering: towards a point along the line ahead, beside it by the shift.
  const float steerAhead = lookAhead_ + std::fabs(speed) * 0.35f;
  Vec3 target = PointAlong(current_, pos, steerAhead);
  if (shift_ != 0) target += RightAlong(current_, pos, steerAhead) * shift_;
  Vec3 local = transform().InverseTransformDirection(target - pos);
  float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * (180.f / kPi);
  float steer = std::clamp(angle / std::max(controller_->SteerLimit(speed * 3.6f), 1.f), -1.f, 1.f);

  // Speed: the planned one, no more than maxSpeed.
  float want = std::min({maxSpeed_ / 3.6f, PlannedSpeed(current_, pos, std::fabs(speed)), clearSpeed});
  targetSpeed_ = want * 3.6f;
  float err = want - speed;
  float throttle = std::clamp(err / 2.f, 0.f, 1.f);
  float brake = err < -1.f ? std::clamp(-err / 4.f, 0.f, 1.f) : 0.f;

  // Stuck against something: back off for a moment, steering the other way.
  controller_->setHandbrake(0);
  if (reverseLeft_ > 0) {
    reverseLeft_ -= dt;
    controller_->setThrottle(0);
    controller_->setBrake(1);
    controller_->setSteer(-steer);
    return;
  }
  if (throttle > 0.5f && std::fabs(speed) < kStuckSpeed)
    stuckTime_ += dt;
  else
    stuckTime_ = 0;
  if (stuckTime_ > kStuckTime) {
    stuckTime_ = 0;
    reverseLeft_ = kBackOffTime;
  }
  controller_->setThrottle(throttle);
  controller_->setBrake(brake);
  controller_->setSteer(steer);
}

}  // namespace vt
