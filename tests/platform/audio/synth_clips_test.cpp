// The synthesised sounds: loops that join, levels within range, and an
// engine loop that follows its object's speed.
#include "platform/audio/synth_clips.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth_engine_sound.h"
#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

// One expected sound: the name to look it up by, whether it must join end to start, and the limits
// for its length in seconds.
struct ClipCase {
  const char* name;
  bool loop;
  float minSeconds, maxSeconds;
};

TEST(SynthClipsTest, EveryClipIsInRangeAndLoopsJoin) {
  const ClipCase cases[] = {
      {"BusEngine", true, 0.9f, 1.1f},  {"TrafficEngine", true, 0.9f, 1.1f},  {"Siren", true, 1.9f, 2.1f},
      {"Click", false, 0.01f, 0.2f},    {"WinJingle", false, 1, 3},           {"FailJingle", false, 1, 3},
      {"MenuMusic", true, 6, 20},       {"LevelSelectionMusic", true, 6, 20}, {"RaceMusic", true, 4, 20},
      {"TrafficHum", true, 0.4f, 0.6f}, {"TyresOnGrass", true, 0.9f, 1.1f},
  };
  for (const ClipCase& c : cases) {
    AudioClipPtr clip = synth::ByName(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
    const auto& s = clip->samples();
    float peak = 0;
    double energy = 0;
    for (float x : s) {
      peak = std::max(peak, std::abs(x));
      energy += x * x;
    }
    EXPECT_LE(peak, 1.f) << c.name;
    // A peak alone could come from one stray sample; the root mean square shows that the clip is
    // heard over its whole length.
    EXPECT_GT(std::sqrt(energy / s.size()), 0.02) << c.name << " is near silent";
    if (c.loop) {
      // The last sample leads into the first without a jump.
      EXPECT_LT(std::abs(s.back() - s.front()), 0.2f) << c.name;
    } else {
      // A clip that stops far from zero makes the speaker jump, which is heard as a click.
      EXPECT_LT(std::abs(s.back()), 0.05f) << c.name << " ends with a click";
    }
  }
  EXPECT_EQ(synth::ByName("Nope"), nullptr);
  // These are shared pointers, so equality means the same clip object and not merely equal
  // samples.
  EXPECT_EQ(synth::BusEngine(), synth::BusEngine());  // made once, shared
}

class EngineSoundTest : public test::EngineFixture {};

TEST_F(EngineSoundTest, PitchAndLevelFollowTheSpeed) {
  AudioSystem::Of(engine());
  GameObject* bus = GameObject::Create("bus");
  auto* source = bus->AddComponent<AudioSource>();
  source->clip = synth::BusEngine();
  source->loop = true;
  auto* sound = bus->AddComponent<EngineSound>();
  // Standing still for 30 frames lets pitch and volume settle at their idle values.
  Frames(30);
  EXPECT_NEAR(source->pitch, sound->idlePitch, 1e-3f);
  EXPECT_NEAR(source->volume, sound->idleVolume, 1e-3f);

  float half = sound->topSpeed / 2;
  for (int i = 0; i < 120; ++i) {
    // The sound has only the change of position to go by, so the bus is moved by speed times frame
    // time on each frame.
    bus->transform().setPosition(bus->transform().position() + Vec3(0, 0, half * kFrame));
    Frames(1);
  }
  EXPECT_NEAR(sound->speed(), half, 0.5f);
  // Half the top speed gives the pitch midway between idle and top, once 120 frames have let it
  // catch up.
  EXPECT_NEAR(source->pitch, (sound->idlePitch + sound->topPitch) / 2, 0.05f);

  for (int i = 0; i < 120; ++i) {
    // This move is sideways and at three times the top speed: direction does not matter, and
    // anything above topSpeed must sound like topSpeed.
    bus->transform().setPosition(bus->transform().position() + Vec3(3 * sound->topSpeed * kFrame, 0, 0));
    Frames(1);
  }
  EXPECT_NEAR(source->pitch, sound->topPitch, 1e-3f);  // capped at top speed
  EXPECT_NEAR(source->volume, sound->topVolume, 1e-3f);
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace vt
