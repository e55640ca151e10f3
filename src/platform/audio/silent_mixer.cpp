/*
 * Moves each voice on by the frame's duration without making sound.
 */
#include "platform/audio/mixer.h"

namespace vt {

void SilentMixer::Update(std::span<AudioVoice* const> voices, const ListenerState& /*listener*/, float dt) {
  for (AudioVoice* v : voices) AdvanceVoice(*v, dt);
}

}  // namespace vt
