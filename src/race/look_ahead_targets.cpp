#include "race/look_ahead_targets.h"

#include <algorithm>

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
  if (PhysicsWorld::RayChangesPending()) return true;
  Refresh();
  // The segment the cast tests (a cast it refuses meets nothing).
  const float length = glm::length(direction);
  if (!(length > 1e-9f) || !(reach > 0)) return false;
  const Vec3 to = origin + direction / length * std::min(reach, kLongestRay);
  const Vec3 lo = glm::min(origin, to), hi = glm::max(origin, to);
  for (const Target& t : targets_) {
    if (!(t.kind & kinds)) continue;
    if (hi.x < t.lo.x || lo.x > t.hi.x || hi.y < t.lo.y || lo.y > t.hi.y || hi.z < t.lo.z || lo.z > t.hi.z) continue;
    if (t.box.NearSegment(origin, to, kMargin)) return true;
  }
  return false;
}

}  // namespace vt
