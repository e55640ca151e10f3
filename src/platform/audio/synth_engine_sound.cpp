#include "platform/audio/synth_engine_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace vt {

float EngineSound::load() const { return topSpeed > 0 ? std::clamp(speed_ / topSpeed, 0.f, 1.f) : 0.f; }

void EngineSound::LateUpdate() {
  Vec3 p = transform().position();
  float dt = Time::unscaledDeltaTime();
  if (hasLast_ && dt > 0) {
    // The game's time scale holds vehicles still; a held bus idles.
    float measured = glm::length(p - last_) / dt;
    float rate = 1 - std::exp(-dt * 6);  // about a sixth of a second to follow
    speed_ += (measured - speed_) * rate;
  }
  last_ = p;
  hasLast_ = true;
  if (auto* source = gameObject()->GetComponent<AudioSource>()) {
    float l = load();
    source->pitch = idlePitch + (topPitch - idlePitch) * l;
    source->volume = idleVolume + (topVolume - idleVolume) * l;
  }
}

}  // namespace vt
