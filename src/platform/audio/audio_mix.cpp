/*
 * Turns voices and a listener into stereo samples. MixInto asks VoiceGains for each voice's target
 * levels, which in turn uses Attenuation, then resamples the clip while ramping towards those
 * levels. AdvanceVoice moves the cursor without producing sound, and both share KeepInClip so that
 * looping and ending behave alike. DopplerPitch stands apart and only returns a factor.
 */
#include "platform/audio/audio_mix.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr float kSpeedOfSound = 343.f;
constexpr float kMaxPitch = 3.f;

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Wraps a looping cursor, or ends a voice that does not loop. False when the voice ended.
bool KeepInClip(AudioVoice& v, double n) {
  // Needs n above 0, since fmod by 0 gives NaN; callers deal with empty clips first. With n = 100,
  // a looping cursor at 250.5 wraps to 50.5, while one that does not loop is parked at 100.
  if (v.cursor < n) return true;
  if (v.loop) {
    v.cursor = std::fmod(v.cursor, n);
    return true;
  }
  v.cursor = n;
  v.finished = true;
  return false;
}

}  // namespace

float Attenuation(float distance, float minDistance, float maxDistance, AudioRolloffMode rolloff) {
  const float d = std::max(distance, 0.f);
  const float lo = std::max(minDistance, 0.f);
  if (d <= lo) return 1;
  // The first test also keeps the linear division below from dividing by zero. With a range of 1
  // to 5, distance 3 gives 0.5 in linear mode and 1/3 in logarithmic mode.
  if (maxDistance <= lo || d > maxDistance) return 0;
  if (rolloff == AudioRolloffMode::Linear) return (maxDistance - d) / (maxDistance - lo);
  return lo / d;
}

StereoGain VoiceGains(const AudioVoice& voice, const ListenerState& listener) {
  if (voice.paused || voice.finished) return {0, 0};
  const float level = Clamp01(voice.volume) * Clamp01(listener.volume);
  const float blend = Clamp01(voice.spatialBlend);
  if (blend <= 0) return {level, level};
  const Vec3 rel = voice.position - listener.position;
  const float d = glm::length(rel);
  const float att = Attenuation(d, voice.minDistance, voice.maxDistance, voice.rolloff);
  float pan = 0;
  // The inverse rotation brings the offset into the listener's frame, where x points right. Very
  // close sources have no usable direction and stay centred. A pan of 0.75 leaves the right ear at
  // 1 and cuts the left to sqrt(0.25) = 0.5.
  if (d > 1e-4f) pan = std::clamp((glm::inverse(listener.rotation) * rel).x / d, -1.f, 1.f);
  const float left3d = att * (pan > 0 ? std::sqrt(1 - pan) : 1.f);
  const float right3d = att * (pan < 0 ? std::sqrt(1 + pan) : 1.f);
  return {level * ((1 - blend) + blend * left3d), level * ((1 - blend) + blend * right3d)};
}

float DopplerPitch(const Vec3& sourcePosition, const Vec3& sourceVelocity, const Vec3& listenerPosition,
                   const Vec3& listenerVelocity, float dopplerLevel) {
  if (dopplerLevel <= 0) return 1;
  const Vec3 toListener = listenerPosition - sourcePosition;
  const float d = glm::length(toListener);
  if (d < 1e-4f) return 1;
  const Vec3 u = toListener / d;
  // Capping both speeds at half the speed of sound keeps the divisor at 171.5 or more. A source
  // approaching a still listener at 34.3 m/s gives 343 / 308.7, about 1.11.
  const float limit = kSpeedOfSound * 0.5f;
  // Source speed towards the listener, listener speed away from the source.
  const float vs = std::clamp(glm::dot(sourceVelocity, u) * dopplerLevel, -limit, limit);
  const float vl = std::clamp(glm::dot(listenerVelocity, u) * dopplerLevel, -limit, limit);
  return std::clamp((kSpeedOfSound - vl) / (kSpeedOfSound - vs), 0.5f, 2.f);
}

void AdvanceVoice(AudioVoice& voice, double seconds) {
  if (!voice.clip || voice.finished || voice.paused) return;
  // Reads the count, not the samples, so a lazy clip is not synthesised just to move its cursor.
  const double n = static_cast<double>(voice.clip->sampleCount());
  if (n <= 0) {
    voice.finished = !voice.loop;
    return;
  }
  voice.cursor += std::max(seconds, 0.0) * voice.clip->frequency() * std::clamp(voice.pitch, 0.f, kMaxPitch);
  KeepInClip(voice, n);
}

void MixInto(float* out, int frames, int sampleRate, std::span<AudioVoice> voices, const ListenerState& listener) {
  if (frames <= 0) return;
  // Cleared before the rate check, so a bad rate yields silence and not stale data.
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.f);
  if (sampleRate <= 0) return;
  for (AudioVoice& v : voices) {
    if (!v.clip || v.finished || v.paused) continue;
    const std::vector<float>& s = v.clip->samples();
    const size_t count = s.size();
    if (count == 0) {
      v.finished = !v.loop;
      continue;
    }
    const double n = static_cast<double>(count);
    const StereoGain target = VoiceGains(v, listener);
    // An unmixed voice starts right at its target, so its attack is not faded in.
    const float startL = v.lastGainL < 0 ? target.left : v.lastGainL;
    const float startR = v.lastGainR < 0 ? target.right : v.lastGainR;
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mix steps by 0.5.
    const double step = static_cast<double>(v.clip->frequency()) * std::clamp(v.pitch, 0.f, kMaxPitch) / sampleRate;
    for (int i = 0; i < frames; ++i) {
      if (!KeepInClip(v, n)) break;
      const size_t i0 = std::min(static_cast<size_t>(v.cursor), count - 1);
      // The last sample blends into the first when looping, otherwise into itself.
      const size_t i1 = i0 + 1 < count ? i0 + 1 : (v.loop ? 0 : i0);
      const float frac = static_cast<float>(v.cursor - static_cast<double>(i0));
      const float sample = s[i0] + (s[i1] - s[i0]) * frac;
      // Reaches 1 on the last frame, so the next buffer's ramp starts exactly where this one
      // stopped.
      const float t = static_cast<float>(i + 1) / static_cast<float>(frames);
      out[2 * i] += sample * (startL + (target.left - startL) * t);
      out[2 * i + 1] += sample * (startR + (target.right - startR) * t);
      v.cursor += step;
    }
    // The final step may have passed the end; checking now marks the voice finished in this
    // buffer, not the next.
    KeepInClip(v, n);
    v.lastGainL = target.left;
    v.lastGainR = target.right;
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace vt
