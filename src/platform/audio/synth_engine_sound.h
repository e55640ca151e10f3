#pragma once
// An engine loop that follows its vehicle: the AudioSource on the same
// object plays its clip faster and louder as the object moves faster. The
// speed is the object's own motion per real second (smoothed), so it works
// for any mover, driven by physics or by a path.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt {

class EngineSound final : public Component {
 public:
  float idlePitch = 0.7f;
  float topPitch = 2.2f;
  float idleVolume = 0.35f;
  float topVolume = 0.9f;
  float topSpeed = 30;  // metres per second for topPitch

  // The speed heard now (m/s).
  float speed() const { return speed_; }
  // 0 at rest, 1 at topSpeed and above.
  float load() const;

  void LateUpdate() override;

 private:
  Vec3 last_{0};
  bool hasLast_ = false;
  float speed_ = 0;
};

}  // namespace vt
