#include "race/look_ahead_targets.h"

#include <algorithm>
#include <bit>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"

namespace vt {

namespace {

// Room left around each box for rounding (the boxes and the rays come from
// the same poses; a few centimetres cost no skipped cast worth counting).
constexpr float kMargin = 0.05f;
// As Physics::Raycast clamps its rays.
constexpr float kLongestRay = 1e5f;

struct TagKind {
  const char* tag;
  unsigned kind;
};
constexpr TagKind kTags[] = {{"AI", LookAheadTargets::kVehicles},
                             {"Player", LookAheadTargets::kVehicles},
                             {"Redsignal", LookAheadTargets::kSignals},
                             {"Greensignal", LookAheadTargets::kSignals}};

}  // namespace

LookAheadTargets& LookAheadTargets::Of(Engine& engine) {
  if (auto* s = engine.Get<LookAheadTargets>()) return *s;
  return engine.AddSubsystem<LookAheadTargets>();
}

void LookAheadTargets::Refresh() {
  Engine& engine = *Engine::Current();
  const long long frame = Time::frameCount();
  const uint64_t version = PhysicsWorld::RayBoxesVersion(), tags = engine.tagClock();
  if (frame == frame_ && version == physicsVersion_ && tags == tagClock_) return;
  frame_ = frame;
  physicsVersion_ = version;
  tagClock_ = tags;
  targets_.clear();
  for (const TagKind& t : kTags) {
    const auto* objects = engine.ObjectsTagged(t.tag);
    if (!objects) continue;
    for (const GameObject* o : *objects) {
      if (!o->activeInHierarchy()) continue;  // out of the world
      boxes_.clear();
      PhysicsWorld::AppendRayBoxes(*o, boxes_);
      for (const OrientedBox& b : boxes_) {
        const Vec3 reach = b.reach();
        targets_.push_back({b, b.center - reach - kMargin, b.center + reach + kMargin, t.kind});
      }
    }
  }
}

bool LookAheadTargets::MayMeet(const Vec3& origin, const Vec3& direction, float reach, unsigned kinds) {
  const Ray ray{origin, direction, reach, kinds};
  return MayMeet(std::span<const Ray>(&ray, 1)) != 0;
}

uint32_t LookAheadTargets::MayMeet(std::span<const Ray> rays) {
  constexpr size_t kMost = 32;
  const size_t n = std::min(rays.size(), kMost);
  const uint32_t all = n == kMost ? ~uint32_t{0} : (uint32_t{1} << n) - 1;
  if (PhysicsWorld::RayChangesPending()) return all;
  Refresh();
  // The segments the casts test (a cast it refuses meets nothing), and the
  // box around all of them: a target outside it is outside every segment's.
  struct Segment {
    Vec3 from, to, lo, hi;
    unsigned kinds;
  };
  Segment segments[kMost];
  uint32_t open = 0;
  unsigned kindsAsked = 0;
  Vec3 lo{0}, hi{0};
  bool unboxed = false;  // a coordinate is not a number: no common box
  for (size_t i = 0; i < n; ++i) {
    const Ray& r = rays[i];
    const float length = glm::length(r.direction);
    if (!(length > 1e-9f) || !(r.reach > 0) || !r.kinds) continue;
    Segment& s = segments[i];
    s.from = r.origin;
    s.to = r.origin + r.direction / length * std::min(r.reach, kLongestRay);
    s.lo = glm::min(s.from, s.to);
    s.hi = glm::max(s.from, s.to);
    s.kinds = r.kinds;
    unboxed = unboxed || glm::any(glm::isnan(s.lo)) || glm::any(glm::isnan(s.hi));
    lo = open ? glm::min(lo, s.lo) : s.lo;
    hi = open ? glm::max(hi, s.hi) : s.hi;
    open |= uint32_t{1} << i;
    kindsAsked |= r.kinds;
  }
  auto outside = [](const Vec3& a, const Vec3& b, const Target& t) {
    return b.x < t.lo.x || a.x > t.hi.x || b.y < t.lo.y || a.y > t.hi.y || b.z < t.lo.z || a.z > t.hi.z;
  };
  uint32_t may = 0;
  for (const Target& t : targets_) {
    if (!open) break;
    if (!(t.kind & kindsAsked) || (!unboxed && outside(lo, hi, t))) continue;
    for (uint32_t left = open; left; left &= left - 1) {
      const int i = std::countr_zero(left);
      const Segment& s = segments[i];
      if (!(t.kind & s.kinds) || outside(s.lo, s.hi, t)) continue;
      if (t.box.NearSegment(s.from, s.to, kMargin)) {
        may |= uint32_t{1} << i;
        open &= ~(uint32_t{1} << i);
      }
    }
  }
  return may;
}

}  // namespace vt
