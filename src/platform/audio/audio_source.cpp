/*
 * Keeps a source's playback state: one main voice for the clip plus a list of one-shots, with no
 * mixing done here. Play and PlayOneShot need an enabled source; they register it with the audio
 * system and give each new voice a fresh id. Stop discards both kinds of voice, and disabling the
 * source stops it and unregisters it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace vt {

bool AudioSource::CanPlay(const char* what) const {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(std::string("AudioSource '") + (gameObject() ? gameObject()->Path() : std::string("?")) +
                      "': cannot " + what + " on a disabled source");
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!clip) {
    Debug::LogWarning("AudioSource '" + gameObject()->Path() + "': Play without a clip");
    return;
  }
  if (!CanPlay("Play")) return;
  AudioSystem& sys = AudioSystem::Of(gameObject()->engine());
  sys.AddSource(this);
  // A fresh voice resets the cursor, finished flag and gain memory, so playing again restarts from
  // the beginning. One-shots already sounding are kept.
  play_.main = AudioVoice{};
  play_.main.id = sys.NextVoiceId();
  play_.main.clip = clip;
  play_.playing = true;
  play_.paused = false;
  // An explicit Play replaces the start that OnEnable may have left pending.
  play_.awakePlayPending = false;
}

void AudioSource::Stop() {
  play_.playing = false;
  play_.paused = false;
  play_.main = AudioVoice{};
  play_.oneShots.clear();
}

void AudioSource::Pause() {
  if (play_.playing) play_.paused = true;
}

void AudioSource::UnPause() { play_.paused = false; }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) {
    Debug::LogWarning("AudioSource '" + gameObject()->Path() + "': PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  AudioSystem& sys = AudioSystem::Of(gameObject()->engine());
  sys.AddSource(this);
  OneShot shot;
  shot.voice.id = sys.NextVoiceId();
  shot.voice.clip = std::move(oneShot);
  shot.scale = std::max(volumeScale, 0.f);
  play_.oneShots.push_back(std::move(shot));
}

float AudioSource::time() const {
  if (!play_.playing || !play_.main.clip) return 0;
  // Position within the clip, whatever the pitch: cursor 22050 at 44100 Hz is 0.5 seconds. The
  // voice's own clip is used because the clip field may have been reassigned since Play.
  return static_cast<float>(play_.main.cursor / play_.main.clip->frequency());
}

void AudioSource::setTime(float seconds) {
  if (!play_.playing || !play_.main.clip) return;
  const double n = play_.main.clip->sampleCount();
  play_.main.cursor = std::clamp(static_cast<double>(seconds) * play_.main.clip->frequency(), 0.0, n);
  // A voice that had run out can sound again after a seek. Resetting the gains makes the next
  // buffer start at its target level, not ramp from the old one.
  play_.main.finished = false;
  play_.main.lastGainL = play_.main.lastGainR = -1;
}

void AudioSource::OnEnable() {
  AudioSystem::Of(gameObject()->engine()).AddSource(this);
  // The start is only noted here; Play is not called.
  play_.awakePlayPending = playOnAwake;
  play_.hasLastPosition = false;
}

void AudioSource::OnDisable() {
  Stop();
  play_.awakePlayPending = false;
  if (auto* sys = gameObject()->engine().Get<AudioSystem>()) sys->RemoveSource(this);
}

}  // namespace vt
