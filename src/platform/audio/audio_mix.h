#pragma once
// The mixing maths shared by every mixer: distance attenuation, panning,
// Doppler shift and the stereo mix of a set of voices. Pure functions over
// plain data, so a device callback can call MixInto under its own lock.
//
// Distance attenuation (distance d from the listener to the source):
//   Logarithmic (the default): 1 up to minDistance, then minDistance / d,
//     and 0 beyond maxDistance: the level halves with each doubling of the
//     distance, and a source past its maxDistance is not heard at all.
//   Linear: 1 up to minDistance, falling in a straight line to 0 at maxDistance.
//   With maxDistance <= minDistance a source is at full level up to
//   minDistance and silent beyond it.
// Panning: the direction of the source in the listener's frame gives a pan p
// in -1 (left) .. 1 (right); the near ear stays at full level and the far
// one falls to sqrt(1 - |p|), so a source straight ahead or behind is heard
// at full level in both ears.
// spatialBlend mixes 2D (0: full level in both ears, no distance, no
// Doppler) and 3D (1: the above) linearly.
#include <cstdint>
#include <span>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace vt {

enum class AudioRolloffMode { Logarithmic, Linear };

// Where the sound is heard from, and the engine-wide level.
struct ListenerState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float volume = 1;  // 0..1, multiplies every voice
};

// One sound being played: a source's clip or one of its one-shots. The main
// thread fills in the parameters each frame; a mixer moves `cursor`, sets
// `finished` and keeps its gain memory.
struct AudioVoice {
  std::uint64_t id = 0;  // new for every Play and every one-shot
  AudioClipPtr clip;
  double cursor = 0;  // read position in clip samples
  bool loop = false;
  bool paused = false;    // holds its position, silent
  bool finished = false;  // a voice that does not loop ran off its end
  float volume = 1;       // 0..1, source volume × one-shot scale; 0 when muted
  float pitch = 1;        // playback rate, Doppler included; 0..3
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
  Vec3 position{0};
  // Gains of the last mixed buffer (< 0: not mixed yet); MixInto ramps from
  // them so that a gain change does not click.
  float lastGainL = -1;
  float lastGainR = -1;
};

// Distance attenuation, 0..1 (see the curve above).
float Attenuation(float distance, float minDistance, float maxDistance, AudioRolloffMode rolloff);

struct StereoGain {
  float left = 1;
  float right = 1;
};
// The voice's level in each ear: volume, distance, pan, spatial blend and the
// listener volume (a paused or finished voice gets 0).
StereoGain VoiceGains(const AudioVoice& voice, const ListenerState& listener);

// Pitch factor for a source moving at `sourceVelocity` heard by a listener
// moving at `listenerVelocity` (metres per second), speed of sound 343 m/s.
// `dopplerLevel` scales the effect (0: none). Kept within 0.5..2.
float DopplerPitch(const Vec3& sourcePosition, const Vec3& sourceVelocity, const Vec3& listenerPosition,
                   const Vec3& listenerVelocity, float dopplerLevel);

// Advances a voice that nobody hears by `seconds` of playback: the cursor
// moves by seconds × pitch × the clip's rate, wrapping when it loops, else
// setting `finished` at the end.
void AdvanceVoice(AudioVoice& voice, double seconds);

// Writes `frames` frames of interleaved stereo (left, right) at `sampleRate`
// into `out` (2 × frames floats), overwriting it: every voice resampled
// (linear interpolation) at its pitch, weighted by VoiceGains, summed and
// clamped to -1..1. Advances each voice's cursor by what it played and sets
// `finished` when a voice that does not loop runs out.
void MixInto(float* out, int frames, int sampleRate, std::span<AudioVoice> voices, const ListenerState& listener);

}  // namespace vt
