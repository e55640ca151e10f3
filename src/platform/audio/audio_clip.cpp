#include "platform/audio/audio_clip.h"

#include <cmath>

#include "platform/core/log.h"

namespace vt {

AudioClipPtr AudioClip::Create(std::string name, int sampleRate, std::vector<float> samples) {
  if (sampleRate <= 0) {
    Debug::LogWarning("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) + " is not valid, using " +
                      std::to_string(kDefaultSampleRate));
    sampleRate = kDefaultSampleRate;
  }
  int bad = 0;
  for (float& s : samples)
    if (!std::isfinite(s)) {
      s = 0;
      ++bad;
    }
  if (bad > 0)
    Debug::LogWarning("AudioClip '" + name + "': " + std::to_string(bad) + " samples were not finite, silenced");
  auto buffer = std::make_shared<const std::vector<float>>(std::move(samples));
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(buffer));
}

}  // namespace vt
