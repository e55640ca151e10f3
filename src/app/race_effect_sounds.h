#pragma once
// The race's effect sounds, in every run (headless runs mix silently): a
// crash for every collision of the player's bus, louder the harder it hit; a
// whoosh when a booster pad fires; the shield's hum when it is switched on;
// a beep for each second of the multiplayer countdown and a higher one for
// the start; and tyres on grass while the bus runs off the road.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt {
class AudioSource;
}

namespace vt::app {

class RaceEffectSounds final : public Component {
 public:
  // A change of the bus's speed within a frame, m/s, that makes a crash
  // heard at full volume.
  static constexpr float kLoudCrash = 8;
  static constexpr float kTyreVolume = 0.5f;

  // Keeps itself across scene loads.
  static RaceEffectSounds* Create();

  // The clips played so far, by name, in order (the tyres' loop once per start).
  const std::vector<std::string>& played() const { return played_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Play(const char* clip, float volume);

  Ref<AudioSource> effects_;
  Ref<AudioSource> tyres_;
  std::vector<std::string> played_;
  const void* race_ = nullptr;  // the race being heard, compared only
  int collisions_ = 0;
  Vec3 lastVelocity_{0};
  float lastBoost_ = 0;
  bool lastShield_ = false;
  double countDownShownAt_ = -1;
  int lastSecond_ = 0;
};

}  // namespace vt::app
