#pragma once
// A sound source on an object: plays its clip (and any one-shots) at the
// object's position. Sources play in real time: the game's time scale does
// not slow or hold them. The settings are read every frame, so a change is
// heard at once; values outside their ranges count as the nearest end.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mix.h"
#include "platform/core/component.h"

namespace vt {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  // Play the clip when the source is enabled (checked at the end of the frame
  // it was enabled in, so settings made right after creation count).
  bool playOnAwake = true;
  bool loop = false;
  float volume = 1;         // 0..1
  float pitch = 1;          // 0..3, playback rate
  float dopplerLevel = 1;   // 0 turns the Doppler shift off
  float spatialBlend = 0;   // 0: 2D, heard everywhere alike; 1: 3D, placed and attenuated
  float minDistance = 1;    // full level up to here
  float maxDistance = 500;  // not heard beyond here
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  bool mute = false;                 // plays on, silently
  bool ignoreListenerPause = false;  // keeps playing while AudioListener::pause is set

  AudioSource() = default;
  AudioSource(const AudioSource&) = default;  // settings only: a copy is not playing

  // Plays `clip` from its start (a playing clip restarts). Logs and does
  // nothing without a clip or on a disabled source.
  void Play();
  // Stops the clip and every one-shot; the play position returns to 0.
  void Stop();
  // Holds the clip at its position; UnPause (or Play, from the start) resumes.
  void Pause();
  void UnPause();
  // Plays `oneShot` once at volume × volumeScale, beside the clip and any
  // other one-shots; isPlaying and time concern the clip only.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);

  // The clip is playing (not paused, not stopped, not ended).
  bool isPlaying() const { return play_.playing && !play_.paused; }
  // Seconds into the clip; 0 when stopped.
  float time() const;
  // Seeks within the clip being played or paused.
  void setTime(float seconds);
  // One-shots still sounding.
  int oneShotCount() const { return static_cast<int>(play_.oneShots.size()); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  struct OneShot {
    AudioVoice voice;
    float scale = 1;
  };
  // Playback state; a copy of the source starts without any.
  struct Playback {
    AudioVoice main;
    bool playing = false;
    bool paused = false;
    bool awakePlayPending = false;
    std::vector<OneShot> oneShots;
    Vec3 lastPosition{0};
    Vec3 velocity{0};
    bool hasLastPosition = false;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) = delete;
  };

  bool CanPlay(const char* what) const;
  Playback play_;
};

}  // namespace vt
