#pragma once
// The device mixer: plays the engine's voices through SDL2's audio device.
// Update hands the voices' parameters to the audio thread under a lock
// (matching them by id, so each keeps the cursor the device has reached,
// unless the game moved it since: a seek), and writes the device's cursors
// and `finished` flags back. The device callback mixes its copies with
// MixInto under the same lock.
#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace vt {

class SdlMixer final : public IMixer {
 public:
  // Opens the default output device (SDL's audio subsystem is started if it
  // is not up). Null, with `error` set, when there is no device.
  static std::unique_ptr<SdlMixer> Open(std::string* error);
  // A mixer with no device: whoever owns it pulls the sound with Render.
  explicit SdlMixer(int sampleRate = 48000);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  void Update(std::span<AudioVoice* const> voices, const ListenerState& listener, float dt) override;
  void Close() override;
  std::string_view name() const override { return device_ ? "sdl" : "sdl (no device)"; }

  // What the device callback does: `frames` frames of interleaved stereo.
  void Render(float* out, int frames);
  int sampleRate() const { return rate_; }
  int voiceCount();

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  std::mutex mutex_;
  std::vector<AudioVoice> voices_;  // the audio thread's copies
  std::vector<double> reported_;    // each copy's cursor as last written back
  ListenerState listener_;
  SDL_AudioDeviceID device_ = 0;
  int rate_;
};

}  // namespace vt
