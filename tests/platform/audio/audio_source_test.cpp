/*
 * Follows an AudioSource from its settings to the voices that the AudioSystem gives its mixer on
 * each frame. Most behaviour is read back from the source while a mixer that only moves cursors
 * lets time pass; one test swaps in a recording mixer to see the voices themselves. Playback
 * advances with the frame loop in real time, so Play and Pause are followed by Seconds or Frames
 * before positions are compared. Listener volume and pause are static names for values held by the
 * current engine.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

AudioClipPtr Tone(float seconds, int rate = 8000) {
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
  return AudioClip::Create("tone", rate, std::move(s));
}

// Keeps what the audio subsystem hands over each frame, and plays like the silent mixer.
class RecordingMixer final : public IMixer {
 public:
  struct Frame {
    std::vector<AudioVoice> voices;
    ListenerState listener;
  };
  std::vector<Frame>* frames;
  bool* closed;
  RecordingMixer(std::vector<Frame>* f, bool* c) : frames(f), closed(c) {}
  void Update(std::span<AudioVoice* const> voices, const ListenerState& listener, float dt) override {
    Frame f{{}, listener};
    for (AudioVoice* v : voices) {
      // The copy is taken before AdvanceVoice, so a recorded frame shows what the system passed in
      // and not the moved cursor.
      f.voices.push_back(*v);
      // The mixer has to move the cursors itself: a source learns its position and its end from
      // the voice.
      AdvanceVoice(*v, dt);
    }
    frames->push_back(std::move(f));
  }
  void Close() override { *closed = true; }
  std::string_view name() const override { return "recording"; }
};

using AudioSourceTest = test::EngineFixture;

TEST_F(AudioSourceTest, ClipPlaysForItsLengthInRealTimeAndLoopsWrap) {
  auto* once = GameObject::Create("once")->AddComponent<AudioSource>();
  auto* looped = GameObject::Create("looped")->AddComponent<AudioSource>();
  once->clip = looped->clip = Tone(1);
  once->playOnAwake = looped->playOnAwake = false;
  looped->loop = true;
  once->Play();
  looped->Play();
  Time::SetTimeScale(0);  // audio does not follow the game's time scale
  Seconds(0.5f);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.5f, 0.02f);
  // 1.05 s is past the clip's one second: the source stops and its time reads 0, not the clip's
  // length.
  Seconds(0.55f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->time(), 0);
  // The loop has now run 0.5 + 0.55 + 1.45 = 2.5 s, two rounds and a half.
  Seconds(1.45f);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.5f, 0.02f);

  // Pitch plays faster.
  once->pitch = 2;
  once->Play();
  // At pitch 2 the one-second clip lasts 0.5 s.
  Seconds(0.55f);
  EXPECT_FALSE(once->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsStopRewindsAndPlayRestarts) {
  auto* src = GameObject::Create("src")->AddComponent<AudioSource>();
  src->clip = Tone(2);
  src->Play();
  Seconds(0.5f);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  const float held = src->time();
  Seconds(1);
  EXPECT_FLOAT_EQ(src->time(), held);
  src->UnPause();
  Seconds(0.5f);
  // The paused second does not count: 0.5 s before it and 0.5 s after it make 1.
  EXPECT_NEAR(src->time(), 1, 0.03f);
  // Play on a source that is already playing starts the clip again from 0 instead of going on from
  // about 1 s.
  src->Play();
  Frames(1);
  EXPECT_LT(src->time(), 0.05f);
  src->setTime(1.5f);
  EXPECT_FLOAT_EQ(src->time(), 1.5f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0);
  // The source still has playOnAwake set, which must not start it again after a Stop while it
  // stays enabled.
  Seconds(3);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEachEnableAndDisableStops) {
  auto* obj = GameObject::Create("music");
  auto* src = obj->AddComponent<AudioSource>();
  src->clip = Tone(5);  // set after creation, in the same frame
  auto* silent = GameObject::Create("silent")->AddComponent<AudioSource>();
  silent->clip = src->clip;
  silent->playOnAwake = false;
  // The automatic start waits for the frame. Had it happened inside AddComponent, there would have
  // been no clip yet.
  Frames(1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(silent->isPlaying());
  Seconds(1);
  obj->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  obj->SetActive(true);
  Frames(2);
  EXPECT_TRUE(src->isPlaying());
  // The source had played for a second before it was disabled; a small time shows that enabling
  // starts the clip afresh and does not resume it.
  EXPECT_LT(src->time(), 0.1f);

  // A copy of an inactive template carries the settings, not the playback.
  auto* tmpl = GameObject::Create("template");
  // The template is switched off before it gets its source, so that source is never enabled and
  // stays silent.
  tmpl->SetActive(false);
  auto* t = tmpl->AddComponent<AudioSource>();
  t->clip = Tone(1);
  t->loop = true;
  t->volume = 0.75f;
  auto* copy = GameObject::Instantiate(*tmpl);
  copy->SetActive(true);
  Frames(1);
  auto* c = copy->GetComponent<AudioSource>();
  EXPECT_TRUE(c->isPlaying());
  EXPECT_TRUE(c->loop);
  EXPECT_FLOAT_EQ(c->volume, 0.75f);
  EXPECT_FALSE(t->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAndStopWithTheSource) {
  LogCapture log;
  auto* src = GameObject::Create("btn")->AddComponent<AudioSource>();
  src->playOnAwake = false;
  src->PlayOneShot(Tone(0.5f), 0.5f);
  src->PlayOneShot(Tone(0.25f));
  Frames(1);
  // isPlaying speaks for the source's own clip only; one-shots are counted apart.
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 2);
  Seconds(0.3f);
  // The 0.25 s shot has ended and the 0.5 s one still sounds.
  EXPECT_EQ(src->oneShotCount(), 1);
  src->Stop();
  EXPECT_EQ(src->oneShotCount(), 0);

  src->PlayOneShot(nullptr);
  src->Play();  // no clip
  src->gameObject()->SetActive(false);
  src->clip = Tone(1);
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  // The three refused calls log one line each: a null one-shot, Play without a clip, and Play on
  // an inactive object.
  EXPECT_EQ(log.Count("AudioSource 'btn'"), 3);
}

TEST_F(AudioSourceTest, VoicesCarryTheSourceSettingsAndTheListenerPose) {
  std::vector<RecordingMixer::Frame> frames;
  bool closed = false;
  AudioSystem::Of(engine()).SetMixer(std::make_unique<RecordingMixer>(&frames, &closed));
  auto* cam = GameObject::Create("cam");
  cam->transform().setPosition({0, 2, 0});
  cam->AddComponent<AudioListener>();
  auto* car = GameObject::Create("car");
  car->transform().setPosition({0, 2, 100});
  auto* engineLoop = car->AddComponent<AudioSource>();
  engineLoop->clip = Tone(1);
  engineLoop->loop = true;
  engineLoop->volume = 0.75f;
  engineLoop->spatialBlend = 1;
  engineLoop->minDistance = 20;
  engineLoop->maxDistance = 25;
  engineLoop->dopplerLevel = 1;
  Frames(2);
  ASSERT_EQ(frames.back().voices.size(), 1u);
  // A copy, because frames grows with every later frame and its elements may move.
  AudioVoice v = frames.back().voices[0];
  EXPECT_FLOAT_EQ(v.volume, 0.75f);
  EXPECT_TRUE(v.loop);
  EXPECT_FLOAT_EQ(v.minDistance, 20);
  EXPECT_FLOAT_EQ(v.maxDistance, 25);
  EXPECT_FLOAT_EQ(v.pitch, 1);  // standing still
  EXPECT_FLOAT_EQ(v.position.z, 100);
  EXPECT_FLOAT_EQ(frames.back().listener.position.y, 2);

  // Driving towards the listener raises the pitch; dopplerLevel 0 takes it away.
  for (int i = 0; i < 3; ++i) {
    car->transform().Translate({0, 0, -0.5f}, true);  // 30 m/s
    Frames(1);
  }
  // 0.5 m in each frame is 30 m/s, so the pitch is 343 / 313, about 1.096.
  EXPECT_NEAR(frames.back().voices[0].pitch, 343.f / (343 - 30), 1e-3);
  engineLoop->dopplerLevel = 0;
  engineLoop->mute = true;
  // The car keeps moving in this frame, so a pitch of 1 can only come from dopplerLevel 0.
  car->transform().Translate({0, 0, -0.5f}, true);
  Frames(1);
  EXPECT_FLOAT_EQ(frames.back().voices[0].pitch, 1);
  // A muted source still hands over its voice, at volume 0, so it keeps its place in the clip.
  EXPECT_EQ(frames.back().voices[0].volume, 0);
  EXPECT_EQ(frames.back().voices[0].id, v.id);  // the same voice throughout

  // Passing null closes the mixer in use and puts the silent one back.
  AudioSystem::Of(engine()).SetMixer(nullptr);
  EXPECT_TRUE(closed);
  EXPECT_EQ(AudioSystem::Of(engine()).mixer().name(), "silent");
}

TEST_F(AudioSourceTest, ListenerVolumeIsPerEngineAndClamped) {
  LogCapture log;
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  AudioListener::volume = 0;
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine()).listenerVolume(), 0);
  AudioListener::volume = 1.5f;
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  AudioListener::volume = -2;
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  // NaN compares false with both limits, so clamping alone would let it through; it has its own
  // check and a log line.
  AudioListener::volume = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  EXPECT_TRUE(log.Contains("not a number"));
  {
    // While other lives it is the current engine, and the static name reads its volume. After its
    // end the name reads the fixture's engine again, still at 0.
    Engine other;
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);  // a fresh engine starts at full volume
  }
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  EXPECT_FLOAT_EQ(AudioSystem::Of(engine()).listenerState().volume, 0);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
  auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
  auto* ui = GameObject::Create("ui")->AddComponent<AudioSource>();
  music->clip = ui->clip = Tone(3);
  ui->ignoreListenerPause = true;
  Frames(1);
  AudioListener::pause = true;
  EXPECT_TRUE(AudioListener::pause);
  const float held = music->time();
  Seconds(1);
  EXPECT_FLOAT_EQ(music->time(), held);
  // A listener pause, unlike Pause on the source, leaves isPlaying true: the source is only held.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(ui->time(), 1, 0.03f);
  AudioListener::pause = false;
  Seconds(0.5f);
  EXPECT_NEAR(music->time(), held + 0.5f, 0.03f);
}

TEST_F(AudioSourceTest, ClipsFromBadDataAreRepairedWithALogLine) {
  LogCapture log;
  auto clip = AudioClip::Create("beep", 0, {0.1f, std::nanf(""), std::numeric_limits<float>::infinity(), 0.2f});
  EXPECT_EQ(clip->frequency(), AudioClip::kDefaultSampleRate);
  EXPECT_EQ(clip->sampleCount(), 4);
  // The two bad samples become 0 in place, so the clip keeps its length and timing, and a single
  // log line gives their number.
  EXPECT_EQ(clip->samples()[1], 0);
  EXPECT_EQ(clip->samples()[2], 0);
  EXPECT_FLOAT_EQ(clip->samples()[3], 0.2f);
  EXPECT_TRUE(log.Contains("sample rate"));
  EXPECT_TRUE(log.Contains("2 samples"));
  auto good = AudioClip::Create("tone", 22050, std::vector<float>(11025, 0.f));
  EXPECT_FLOAT_EQ(good->length(), 0.5f);
  EXPECT_EQ(good->name(), "tone");
}

}  // namespace
}  // namespace vt
