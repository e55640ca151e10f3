/*
 * Builds clips from ready samples or from a function that runs at the first read. Both paths pass
 * their samples through Checked, which returns an immutable shared buffer free of NaN and
 * infinity. Its count argument also tells the paths apart: negative means ready samples of any
 * length.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace vt {

AudioClipPtr AudioClip::Create(std::string name, int sampleRate, std::vector<float> samples) {
  if (sampleRate <= 0) {
    Debug::LogWarning("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) + " is not valid, using " +
                      std::to_string(kDefaultSampleRate));
    sampleRate = kDefaultSampleRate;
  }
  // This must come before the return statement, which moves name away while Checked still needs it
  // for its warning.
  auto buffer = Checked(name, std::move(samples), -1);
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(buffer));
}

AudioClipPtr AudioClip::CreateLazy(std::string name, int sampleRate, int sampleCount,
                                   std::function<std::vector<float>()> make) {
  if (sampleRate <= 0) {
    Debug::LogWarning("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) + " is not valid, using " +
                      std::to_string(kDefaultSampleRate));
    sampleRate = kDefaultSampleRate;
  }
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::max(0, sampleCount), std::move(make));
}

std::shared_ptr<const std::vector<float>> AudioClip::Checked(const std::string& name, std::vector<float> samples,
                                                             int count) {
  // Fits a lazy clip to its promised length: with a count of 4, three samples gain one zero and
  // six lose their last two.
  if (count >= 0) samples.resize(static_cast<size_t>(count), 0.f);
  int bad = 0;
  for (float& s : samples)
    if (!std::isfinite(s)) {
      s = 0;
      ++bad;
    }
  // Logged from the main thread only: a lazy clip may be made on another.
  if (bad > 0 && count < 0)
    Debug::LogWarning("AudioClip '" + name + "': " + std::to_string(bad) + " samples were not finite, silenced");
  return std::make_shared<const std::vector<float>>(std::move(samples));
}

}  // namespace vt
