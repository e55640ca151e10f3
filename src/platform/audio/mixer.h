#pragma once
// What the audio subsystem asks of a sound output. The silent mixer serves
// headless runs; a device mixer plays through the sound card.
//
// The contract of a device mixer: Update copies the voices' parameters to the
// audio thread under its lock (matching voices by id, so a voice keeps the
// cursor the device has reached), writes the device's cursors and `finished`
// flags back into `voices`, and returns. The device callback, under the same
// lock, calls MixInto on its copies with the last listener state.
#include <span>
#include <string_view>

#include "platform/audio/audio_mix.h"

namespace vt {

class IMixer {
 public:
  virtual ~IMixer() = default;
  // Main thread, once a frame, after the voices' parameters were refreshed.
  // `voices` is every voice of a playing or paused source; `dt` the frame's
  // real (unscaled) duration. On return each voice's cursor and `finished`
  // say how far it has been heard.
  virtual void Update(std::span<AudioVoice* const> voices, const ListenerState& listener, float dt) = 0;
  // The engine is shutting down: stop the output.
  virtual void Close() {}
  virtual std::string_view name() const = 0;
};

// Hears nothing: advances every voice by the frame's real time, so play
// positions, loops and ends behave as on a device.
class SilentMixer final : public IMixer {
 public:
  void Update(std::span<AudioVoice* const> voices, const ListenerState& listener, float dt) override;
  std::string_view name() const override { return "silent"; }
};

}  // namespace vt
