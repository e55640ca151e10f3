#pragma once
// A sound: mono float samples at a sample rate, shared and never changed
// after creation, so the audio thread can read a clip while the game plays it.
#include <memory>
#include <string>
#include <vector>

namespace vt {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static constexpr int kDefaultSampleRate = 44100;

  // A clip of `samples` (mono, nominally -1..1) at `sampleRate` samples a
  // second. A rate of 0 or less is logged and replaced by kDefaultSampleRate;
  // samples that are not finite are logged and replaced by silence.
  static AudioClipPtr Create(std::string name, int sampleRate, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }
  int sampleCount() const { return static_cast<int>(samples_->size()); }
  // Seconds.
  float length() const { return static_cast<float>(samples_->size()) / static_cast<float>(sampleRate_); }
  const std::vector<float>& samples() const { return *samples_; }
  // The buffer itself, to share with a mixer that outlives this handle.
  std::shared_ptr<const std::vector<float>> sharedSamples() const { return samples_; }

  AudioClip(std::string name, int sampleRate, std::shared_ptr<const std::vector<float>> samples)
      : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

 private:
  std::string name_;
  int sampleRate_;
  std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace vt
