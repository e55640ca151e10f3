#pragma once
// What traffic drivers' look-ahead rays look for: the objects tagged "AI" or
// "Player" (vehicles) and "Redsignal" or "Greensignal" (signals), as boxes
// that hold all a ray can hit of them. A ray that passes near none of the
// boxes of the kinds it looks for meets something else or nothing, and no
// look-ahead decision tells those two apart: it need not be cast.
//
// The boxes are gathered once a frame, and again whenever the physics world
// changes or an object joins or leaves one of those tags, so they are what a
// cast would see at that moment: the vehicles' poses of the last step, a
// signal's colour of now.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/oriented_box.h"

namespace vt {

class LookAheadTargets final : public Subsystem {
 public:
  enum Kind : unsigned { kVehicles = 1, kSignals = 2 };

  static LookAheadTargets& Of(Engine& engine);

  // Whether the ray from `origin` along `direction` (of any length) within
  // `reach`, as Physics::Raycast casts it, may meet an object of the `kinds`
  // (bits): false only when it cannot. True while the physics world has
  // changes pending (the cast applies them first).
  bool MayMeet(const Vec3& origin, const Vec3& direction, float reach, unsigned kinds);

  struct Ray {
    Vec3 origin{0}, direction{0};
    float reach = 0;
    unsigned kinds = 0;
  };
  // The same for several rays at once (at most 32), in one pass over the
  // targets: bit i is set when rays[i] may meet what it looks for.
  uint32_t MayMeet(std::span<const Ray> rays);

 private:
  struct Target {
    OrientedBox box;
    Vec3 lo, hi;  // the world-aligned bounds around it, with the margin
    unsigned kind;
  };
  void Refresh();

  std::vector<Target> targets_;
  std::vector<OrientedBox> boxes_;  // reused
  long long frame_ = -1;
  uint64_t physicsVersion_ = 0;
  uint64_t tagClock_ = 0;
};

}  // namespace vt
