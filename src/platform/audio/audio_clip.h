#pragma once
// A sound: mono float samples at a sample rate, shared and never changed
// after creation, so the audio thread can read a clip while the game plays it.
#include <functional>
#include <memory>
#include <mutex>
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
  // A clip of `sampleCount` samples that `make` synthesises when they are
  // first read (a long loop costs nothing until something plays it aloud, and
  // a headless run never does). `make` runs once, on whichever thread reads
  // first; what it returns is checked as Create checks and fitted to
  // sampleCount.
  static AudioClipPtr CreateLazy(std::string name, int sampleRate, int sampleCount,
                                 std::function<std::vector<float>()> make);

  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }
  int sampleCount() const { return count_; }
  // Seconds.
  float length() const { return static_cast<float>(count_) / static_cast<float>(sampleRate_); }
  const std::vector<float>& samples() const { return *sharedSamples(); }
  // The buffer itself, to share with a mixer that outlives this handle.
  std::shared_ptr<const std::vector<float>> sharedSamples() const {
    if (make_) std::call_once(made_, [this] { samples_ = Checked(name_, make_(), count_); });
    return samples_;
  }

  AudioClip(std::string name, int sampleRate, std::shared_ptr<const std::vector<float>> samples)
      : name_(std::move(name)),
        sampleRate_(sampleRate),
        count_(static_cast<int>(samples->size())),
        samples_(std::move(samples)) {}
  AudioClip(std::string name, int sampleRate, int count, std::function<std::vector<float>()> make)
      : name_(std::move(name)), sampleRate_(sampleRate), count_(count), make_(std::move(make)) {}

 private:
  // Non-finite samples silenced (and logged), the length fitted to `count`
  // (any count when negative).
  static std::shared_ptr<const std::vector<float>> Checked(const std::string& name, std::vector<float> samples,
                                                           int count);

  std::string name_;
  int sampleRate_;
  int count_;
  std::function<std::vector<float>()> make_;
  mutable std::once_flag made_;
  mutable std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace vt
