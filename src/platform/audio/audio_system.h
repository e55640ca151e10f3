#pragma once
// The engine's audio: every enabled source and listener, the engine-wide
// listener volume and pause, and the mixer that makes them heard.
//
// Each frame, after LateUpdate (and after the tweens, so moved objects are
// heard where they ended): sources enabled this frame with playOnAwake start;
// every playing source's voices take its current settings and position (with
// a Doppler shift from its and the listener's motion); the mixer advances
// them by the frame's real time; ended voices stop their source.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_mix.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"

namespace vt {

class AudioSource;
class AudioListener;

class AudioSystem final : public Subsystem {
 public:
  // A null mixer means the silent one.
  explicit AudioSystem(std::unique_ptr<IMixer> mixer = nullptr);
  ~AudioSystem() override;

  // The engine's audio subsystem, added with a silent mixer when missing.
  static AudioSystem& Of(Engine& engine);

  // Replaces the output (the windowed run installs the device mixer); null
  // means the silent mixer. The old mixer is closed.
  void SetMixer(std::unique_ptr<IMixer> mixer);
  IMixer& mixer() { return *mixer_; }

  float listenerVolume() const { return listenerVolume_; }
  // Clamped to 0..1; a value that is not a number is logged and ignored.
  void setListenerVolume(float volume);
  bool listenerPaused() const { return listenerPaused_; }
  void setListenerPaused(bool paused) { listenerPaused_ = paused; }

  // The listener the mix is heard from: the first enabled one, or null.
  AudioListener* activeListener() const;
  // Where the mix is heard from now, with the listener volume.
  ListenerState listenerState() const;

  // Sources that are playing or paused now.
  std::vector<AudioSource*> ActiveSources() const;

  std::uint64_t NextVoiceId() { return nextVoiceId_++; }

  void AfterLateUpdate() override;
  void Shutdown() override;
  int Order() const override { return 100; }

 private:
  friend class AudioSource;
  friend class AudioListener;
  void AddSource(AudioSource* s);
  void RemoveSource(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);

  std::unique_ptr<IMixer> mixer_;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  std::uint64_t nextVoiceId_ = 1;
  // The listener's motion, for the Doppler shift.
  Ref<AudioListener> trackedListener_;
  Vec3 listenerLastPosition_{0};
  Vec3 listenerVelocity_{0};
  std::vector<AudioVoice*> voices_;  // reused each frame
};

}  // namespace vt
