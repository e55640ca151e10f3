/*
 * Checks the arithmetic of the mixer with plain buffers and voices, without an engine or a sound
 * device. Distance, pan, spatial blend and volume become a left and right gain for each voice;
 * MixInto then reads each clip at the voice's cursor, applies the gain and adds the voices up as
 * interleaved stereo. Voices carry their cursor, their last gains and the finished flag from one
 * call to the next, so the order of calls within a test matters.
 */
#include "platform/audio/audio_mix.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

// A flat clip makes every output sample equal to value times the gain, so gain, clamping and clip
// ends can be read straight from the buffer.
AudioClipPtr Constant(float value, int count, int rate) {
  return std::make_shared<const AudioClip>("c", rate, std::make_shared<const std::vector<float>>(count, value));
}

// Sample i holds i / count, so an output value tells which clip position it was read from: 0.15 in
// a ramp of 10 means position 1.5.
AudioClipPtr Ramp(int count, int rate) {
  std::vector<float> s(count);
  for (int i = 0; i < count; ++i) s[i] = static_cast<float>(i) / count;
  return std::make_shared<const AudioClip>("ramp", rate, std::make_shared<const std::vector<float>>(std::move(s)));
}

TEST(AudioMixTest, AttenuationCurves) {
  using M = AudioRolloffMode;
  struct Case {
    float d, min, max;
    M mode;
    float expected;
  };
  // Logarithmic gives min / d between the two distances, as 20 / 22.5 = 0.888889, and drops to 0
  // past max. Linear gives (max - d) / (max - min), as (10 - 5.5) / 9 = 0.5. The last three rows
  // have max equal to or below min, where that division would fail: the gain is 1 inside min and 0
  // beyond.
  const Case cases[] = {
      {0, 1, 10, M::Logarithmic, 1},
      {1, 1, 10, M::Logarithmic, 1},
      {2, 1, 10, M::Logarithmic, 0.5f},
      {4, 1, 10, M::Logarithmic, 0.25f},
      {10, 1, 10, M::Logarithmic, 0.1f},
      {10.01f, 1, 10, M::Logarithmic, 0},
      {22.5f, 20, 25, M::Logarithmic, 0.888889f},  // the traffic engine loop's range
      {0.5f, 1, 10, M::Linear, 1},
      {5.5f, 1, 10, M::Linear, 0.5f},
      {10, 1, 10, M::Linear, 0},
      {22.5f, 20, 25, M::Linear, 0.5f},
      {3, 5, 5, M::Logarithmic, 1},
      {6, 5, 5, M::Logarithmic, 0},
      {6, 5, 2, M::Linear, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d=" << c.d << " min=" << c.min << " max=" << c.max
                                    << (c.mode == M::Linear ? " linear" : " log"));
    EXPECT_NEAR(Attenuation(c.d, c.min, c.max, c.mode), c.expected, 1e-5);
  }
}

TEST(AudioMixTest, GainsCombineVolumeDistancePanAndSpatialBlend) {
  ListenerState listener;
  listener.volume = 0.8f;
  AudioVoice v;
  v.volume = 0.5f;
  // 2D: the same level in both ears wherever the source is.
  v.position = {100, 0, 0};
  // 0.8 listener volume times 0.5 voice volume gives 0.4. With the spatial blend at its default,
  // the 100 units of distance play no part.
  StereoGain g = VoiceGains(v, listener);
  EXPECT_FLOAT_EQ(g.left, 0.4f);
  EXPECT_FLOAT_EQ(g.right, 0.4f);

  listener.volume = 1;
  v.volume = 1;
  v.spatialBlend = 1;
  v.position = {2, 0, 0};  // to the right, twice minDistance
  // Distance 2 with minDistance 1 gives 0.5, all of it in the right ear. A source straight behind
  // is centred and keeps the full 0.5 in both ears.
  g = VoiceGains(v, listener);
  EXPECT_NEAR(g.left, 0, 1e-6);
  EXPECT_NEAR(g.right, 0.5f, 1e-6);
  v.position = {0, 0, -2};  // behind
  g = VoiceGains(v, listener);
  EXPECT_NEAR(g.left, 0.5f, 1e-6);
  EXPECT_NEAR(g.right, 0.5f, 1e-6);

  // A listener turned round hears the same source on its left.
  listener.rotation = EulerToQuat({0, 180, 0});
  v.position = {2, 0, 0};
  g = VoiceGains(v, listener);
  EXPECT_NEAR(g.left, 0.5f, 1e-5);
  EXPECT_NEAR(g.right, 0, 1e-5);

  // Half 2D, half 3D.
  listener.rotation = Quat(1, 0, 0, 0);
  v.spatialBlend = 0.5f;
  // The 2D part is 1 in both ears and the 3D part is 0 left and 0.5 right, so the halves add up to
  // 0.5 and 0.75.
  g = VoiceGains(v, listener);
  EXPECT_NEAR(g.left, 0.5f, 1e-6);
  EXPECT_NEAR(g.right, 0.75f, 1e-6);

  v.paused = true;
  g = VoiceGains(v, listener);
  EXPECT_EQ(g.left + g.right, 0);
}

TEST(AudioMixTest, DopplerRaisesApproachingAndLowersReceding) {
  const Vec3 src{0, 0, 100}, lis{0, 0, 0};
  // The factor is (343 + listener speed towards the source) / (343 - source speed towards the
  // listener). Here the source closes in at 34.3, giving 343 / 308.7, about 1.11.
  EXPECT_NEAR(DopplerPitch(src, {0, 0, -34.3f}, lis, {0, 0, 0}, 1), 343 / (343 - 34.3f), 1e-4);
  EXPECT_NEAR(DopplerPitch(src, {0, 0, 34.3f}, lis, {0, 0, 0}, 1), 343 / (343 + 34.3f), 1e-4);
  EXPECT_NEAR(DopplerPitch(src, {0, 0, 0}, lis, {0, 0, 34.3f}, 1), (343 + 34.3f) / 343, 1e-4);
  EXPECT_FLOAT_EQ(DopplerPitch(src, {0, 0, -34.3f}, lis, {0, 0, 0}, 0), 1);
  EXPECT_FLOAT_EQ(DopplerPitch(src, {50, 0, 0}, lis, {0, 0, 0}, 1), 1);     // passing sideways
  // A source faster than sound would make the divisor negative, so the result needs a bound.
  EXPECT_FLOAT_EQ(DopplerPitch(src, {0, 0, -1000}, lis, {0, 0, 0}, 5), 2);  // bounded
}

TEST(AudioMixTest, MixWritesEveryVoiceAtItsGainAndAdvancesItsCursor) {
  ListenerState listener;
  std::vector<float> out(2 * 8, 9.f);  // stale data must be overwritten
  std::vector<AudioVoice> voices(1);
  voices[0].clip = Constant(0.5f, 100, 100);
  voices[0].volume = 0.5f;
  MixInto(out.data(), 8, 100, voices, listener);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.25f);
  EXPECT_DOUBLE_EQ(voices[0].cursor, 8);

  // Listener volume 0: the first buffer fades out, the next is silent.
  listener.volume = 0;
  // The gain moves in equal steps and reaches its target on the last frame, so frame 7 is already
  // exactly 0.
  MixInto(out.data(), 8, 100, voices, listener);
  for (int i = 1; i < 8; ++i) EXPECT_LT(out[2 * i], out[2 * (i - 1)]);
  EXPECT_EQ(out[2 * 7], 0);
  MixInto(out.data(), 8, 100, voices, listener);
  for (float s : out) EXPECT_EQ(s, 0);
  // Paused voices are silent and hold their place.
  listener.volume = 1;
  voices[0].paused = true;
  MixInto(out.data(), 8, 100, voices, listener);
  for (float s : out) EXPECT_EQ(s, 0);
  // Three buffers of 8 frames moved the cursor to 24, the silent one included, since a voice at
  // volume 0 keeps playing. The paused buffer added nothing.
  EXPECT_DOUBLE_EQ(voices[0].cursor, 24);

  // Two loud voices sum and clamp.
  voices[0].paused = false;
  voices[0].volume = 1;
  voices.push_back(voices[0]);
  voices[0].clip = voices[1].clip = Constant(0.8f, 100, 100);
  // A last gain of -1 means there is none to ramp from, so the new gain holds from the first
  // frame: 0.8 + 0.8 = 1.6, clamped to 1. A ramp from silence would start at 1.6 / 8 = 0.2.
  voices[0].lastGainL = voices[0].lastGainR = voices[1].lastGainL = voices[1].lastGainR = -1;
  MixInto(out.data(), 8, 100, voices, listener);
  for (float s : out) EXPECT_FLOAT_EQ(s, 1);
}

TEST(AudioMixTest, MixResamplesByRateAndPitch) {
  ListenerState listener;
  std::vector<float> out(2 * 6);
  std::vector<AudioVoice> voices(1);
  voices[0].clip = Ramp(10, 50);  // half the output rate: every other frame interpolated
  MixInto(out.data(), 6, 100, voices, listener);
  const float expected[] = {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(out[2 * i], expected[i], 1e-6) << i;
    EXPECT_NEAR(out[2 * i + 1], expected[i], 1e-6) << i;
  }
  // Each output frame moves the cursor by 50 / 100 = 0.5, so 6 frames make 3. Pitch 2 doubles the
  // step to 1 and takes it from 3 to 9.
  EXPECT_DOUBLE_EQ(voices[0].cursor, 3);
  voices[0].pitch = 2;
  MixInto(out.data(), 6, 100, voices, listener);
  EXPECT_DOUBLE_EQ(voices[0].cursor, 9);
}

TEST(AudioMixTest, ClipEndsOrWrapsInsideABuffer) {
  ListenerState listener;
  std::vector<float> out(2 * 16);
  std::vector<AudioVoice> voices(2);
  voices[0].clip = Constant(0.5f, 10, 100);
  voices[1].clip = Constant(0.25f, 10, 100);
  voices[1].loop = true;
  voices[1].volume = 0;  // heard through its gain memory below only
  MixInto(out.data(), 16, 100, voices, listener);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[2 * i], 0.5f) << i;
  for (int i = 10; i < 16; ++i) EXPECT_FLOAT_EQ(out[2 * i], 0) << i;
  EXPECT_TRUE(voices[0].finished);
  EXPECT_FALSE(voices[1].finished);
  // 16 frames through a clip of 10 samples wrap once, 16 - 10 = 6. The next buffer goes on from
  // there: 6 + 16 = 22, which wraps to 2.
  EXPECT_DOUBLE_EQ(voices[1].cursor, 6);

  // A gain change ramps over the buffer instead of jumping.
  voices[1].volume = 1;
  MixInto(out.data(), 16, 100, voices, listener);
  // The gain climbs from 0 to 1 in sixteenths, so the first frame has 0.25 * 1/16. Voice 0 is
  // finished and adds nothing.
  EXPECT_NEAR(out[0], 0.25f / 16, 1e-6);
  EXPECT_NEAR(out[2 * 15], 0.25f, 1e-6);
  for (int i = 1; i < 16; ++i) EXPECT_GT(out[2 * i], out[2 * (i - 1)]);
  EXPECT_DOUBLE_EQ(voices[1].cursor, 2);
}

TEST(AudioMixTest, AdvanceMovesByTimeAndPitch) {
  AudioVoice v;
  v.clip = Constant(0, 1000, 1000);  // one second
  v.pitch = 2;
  AdvanceVoice(v, 0.25);
  EXPECT_DOUBLE_EQ(v.cursor, 500);
  // 500 + 0.3 * 2 * 1000 would be 1100. Without loop the cursor stops at the clip's length and the
  // voice is finished.
  AdvanceVoice(v, 0.3);
  EXPECT_TRUE(v.finished);
  EXPECT_DOUBLE_EQ(v.cursor, 1000);
  AudioVoice l;
  l.clip = v.clip;
  l.loop = true;
  AdvanceVoice(l, 2.25);
  EXPECT_FALSE(l.finished);
  // 2.25 s at 1000 samples a second is 2250, which leaves 250 after two whole rounds.
  EXPECT_NEAR(l.cursor, 250, 1e-6);
}

}  // namespace
}  // namespace vt
