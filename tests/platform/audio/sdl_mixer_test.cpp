// The device mixer's hand-over between the game and the audio thread, with
// the device's callback pulled by hand (no sound card needed).
#include "platform/audio/sdl_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vt {
namespace {

AudioClipPtr Tone(int rate, float seconds) {
  std::vector<float> s(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(static_cast<float>(i) * 0.05f);
  return AudioClip::Create("tone", rate, std::move(s));
}

AudioVoice Voice(std::uint64_t id, AudioClipPtr clip, bool loop) {
  AudioVoice v;
  v.id = id;
  v.clip = std::move(clip);
  v.loop = loop;
  return v;
}

float Rms(const std::vector<float>& b) {
  double sum = 0;
  for (float x : b) sum += x * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(b.size())));
}

TEST(SdlMixerTest, VoicesKeepTheDevicesCursorAcrossUpdates) {
  SdlMixer mixer(48000);
  AudioVoice v = Voice(1, Tone(24000, 2), false);
  AudioVoice* list[] = {&v};
  ListenerState listener;
  mixer.Update(list, listener, 1 / 60.f);
  EXPECT_EQ(mixer.voiceCount(), 1);

  std::vector<float> buffer(2 * 4800);
  mixer.Render(buffer.data(), 4800);  // 0.1 s of output: 2400 samples of a 24 kHz clip
  EXPECT_GT(Rms(buffer), 0.1f);
  v.volume = 0.5f;  // a new setting reaches the device without moving the cursor
  mixer.Update(list, listener, 1 / 60.f);
  EXPECT_NEAR(v.cursor, 2400, 1);
  EXPECT_FALSE(v.finished);

  // The game seeks: its cursor wins over the device's.
  v.cursor = 100;
  mixer.Update(list, listener, 1 / 60.f);
  mixer.Render(buffer.data(), 480);
  mixer.Update(list, listener, 1 / 60.f);
  EXPECT_NEAR(v.cursor, 100 + 240, 1);

  // Played to its end: finished reaches the game.
  for (int i = 0; i < 30; ++i) mixer.Render(buffer.data(), 4800);
  mixer.Update(list, listener, 1 / 60.f);
  EXPECT_TRUE(v.finished);
}

TEST(SdlMixerTest, VoicesLeftOutAreDroppedAndNewOnesStartWhereTheGameSays) {
  SdlMixer mixer(44100);
  AudioVoice a = Voice(1, Tone(44100, 1), true), b = Voice(2, Tone(44100, 1), true);
  b.cursor = 1000;
  AudioVoice* both[] = {&a, &b};
  ListenerState listener;
  mixer.Update(both, listener, 0);
  std::vector<float> buffer(2 * 441);
  mixer.Render(buffer.data(), 441);
  mixer.Update(both, listener, 0);
  EXPECT_NEAR(a.cursor, 441, 1);
  EXPECT_NEAR(b.cursor, 1441, 1);

  AudioVoice* onlyB[] = {&b};
  mixer.Update(onlyB, listener, 0);
  EXPECT_EQ(mixer.voiceCount(), 1);
  // A voice with a new id for the same clip (a replay) starts afresh.
  AudioVoice again = Voice(3, a.clip, true);
  AudioVoice* next[] = {&again, &b};
  mixer.Update(next, listener, 0);
  EXPECT_EQ(again.cursor, 0);
  EXPECT_EQ(mixer.voiceCount(), 2);

  // The listener volume of the last update is what the device hears.
  listener.volume = 0;
  mixer.Update(next, listener, 0);
  for (int i = 0; i < 4; ++i) mixer.Render(buffer.data(), 441);  // past the gain ramp
  EXPECT_EQ(Rms(buffer), 0);
}

}  // namespace
}  // namespace vt
