/*
 * Checks the replay file format by round trips and by damage. Sample builds one replay that fills
 * the optional parts of the format; the first test encodes and decodes it and compares field by
 * field, and the last one changes its bytes or its contents and expects a refusal with a reason.
 * Poses have a compact stored form of their own, which is tested for precision separately.
 */
#include "replay/replay_format.h"

#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace vt::test {
namespace {

using replay::Decode;
using replay::Encode;
using replay::Frame;
using replay::PrefValue;
using replay::Replay;
using Kind = InputEvent::Kind;

bool SameEvent(const InputEvent& a, const InputEvent& b) {
  // Floats are compared with ==, so a value rounded on its way through the file counts as a
  // difference.
  return a.kind == b.kind && a.code == b.code && a.press == b.press && a.pos == b.pos && a.value == b.value &&
         a.text == b.text;
}

// A race of every kind of frame: new and repeated times, each kind of device
// event, a pause, a resize, a skipped video.
Replay Sample() {
  Replay r;
  r.recordedAt = 1798000000;
  r.level = 7;
  r.singlePlayer = false;
  r.stake = 2500;
  r.steerIndex = 0;
  r.autopilot = true;
  r.windowed = true;
  r.windowSize = {1920, 1080};
  r.videoReady = false;
  r.videoResult = VideoResult::Skipped;
  r.videoDuration = 2.5f;
  RandomGenerator g(42);
  // One draw moves the generator off its fresh seed, so the saved state is that of a generator in
  // use. The round trip test repeats this same draw.
  g.Value();
  r.randomState = g.SaveState();
  r.prefs = {{"money", PrefValue::Kind::Int, -12, ""},
             {"IsRated", PrefValue::Kind::String, 0, "true"},
             {"help", PrefValue::Kind::Absent, 0, ""}};
  r.outcome = "complete";
  r.finishTime = 61.25;
  Frame a;
  a.dt = 1.f / 60;
  // Order matters to the refusal cases, which spoil input[0] as the key event and input[1] as the
  // pointer move. The text event holds a two-byte character, so bytes above 127 are covered too.
  a.input = {{Kind::Key, static_cast<int>(KeyCode::UpArrow), true},
             {Kind::Move, 0, false, {10.5f, 700}},
             {Kind::Mouse, 0, true},
             {Kind::TouchBegin, 3, false, {-2, 5}},
             {Kind::PadAxis, static_cast<int>(GamepadAxis::LeftX), false, {0, 0}, -0.75f},
             {Kind::PadButton, static_cast<int>(GamepadButton::A), true},
             {.kind = Kind::Text, .text = "h\xc3\xa9"},
             {Kind::ReleaseAll},
             {Kind::TouchCancel, 3}};
  Frame b;
  b.dt = 1.f / 60;
  b.appPaused = true;
  b.windowSize = Vec2{800, 600};
  Frame c;
  c.dt = 0.031f;
  c.videoSkipped = true;
  c.clicks = {"RacePages/ResumePage/WatchVideo", "RaceCanvas/PauseBtn"};
  c.appPaused = false;
  // Frame times run 1/60, 1/60, 0.031, 1/60: one repeat, then a change each way.
  r.frames = {a, b, c, b};
  // Poses are kept in their stored, already rounded form, which is why they can be compared
  // exactly after decoding.
  r.poses = {replay::Store({0, {1.5f, -2, 300}, Quat(1, 0, 0, 0)}),
             replay::Store({0.1, {2.5f, -2.1f, 301}, glm::angleAxis(0.3f, Vec3(0, 1, 0))})};
  return r;
}

TEST(ReplayFormatTest, EveryFieldComesBackAsWritten) {
  const Replay r = Sample();
  auto d = Decode(Encode(r));
  ASSERT_TRUE(d.replay) << d.error;
  const Replay& o = *d.replay;
  EXPECT_EQ(o.gameVersion, replay::GameVersion());
  EXPECT_EQ(o.recordedAt, r.recordedAt);
  EXPECT_EQ(o.level, 7);
  EXPECT_FALSE(o.singlePlayer);
  EXPECT_EQ(o.stake, 2500);
  EXPECT_EQ(o.steerIndex, 0);
  EXPECT_TRUE(o.autopilot);
  EXPECT_TRUE(o.windowed);
  EXPECT_EQ(o.windowSize, r.windowSize);
  EXPECT_FALSE(o.videoReady);
  EXPECT_EQ(o.videoResult, VideoResult::Skipped);
  EXPECT_EQ(o.videoDuration, 2.5f);
  EXPECT_EQ(o.randomState, r.randomState);
  EXPECT_EQ(o.prefs, r.prefs);
  EXPECT_EQ(o.outcome, "complete");
  EXPECT_EQ(o.finishTime, 61.25);
  // Stops the test on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(o.frames.size(), r.frames.size());
  for (size_t i = 0; i < r.frames.size(); ++i) {
    SCOPED_TRACE(i);
    const Frame &x = r.frames[i], &y = o.frames[i];
    EXPECT_EQ(x.dt, y.dt);
    EXPECT_EQ(x.appPaused, y.appPaused);
    EXPECT_EQ(x.windowSize, y.windowSize);
    EXPECT_EQ(x.videoSkipped, y.videoSkipped);
    EXPECT_EQ(x.clicks, y.clicks);
    ASSERT_EQ(x.input.size(), y.input.size());
    for (size_t k = 0; k < x.input.size(); ++k) EXPECT_TRUE(SameEvent(x.input[k], y.input[k])) << k;
  }
  EXPECT_EQ(o.poses, r.poses);
  // The generator state goes on where the recorded one was.
  RandomGenerator g(1), h(42);
  h.Value();
  ASSERT_TRUE(g.LoadState(o.randomState));
  EXPECT_EQ(g.RangeInclusive(0, 1 << 30), h.RangeInclusive(0, 1 << 30));
}

TEST(ReplayFormatTest, APoseKeepsMillimetresAndTheTurn) {
  replay::Pose p{12.3456, {123.4567f, -8.0004f, 2500.25f}, glm::angleAxis(2.0f, glm::normalize(Vec3(0.2f, 1, 0.1f)))};
  replay::Pose back = replay::Restore(replay::Store(p));
  EXPECT_NEAR(back.t, p.t, 1e-6);
  // Rounding to a millimetre loses at most 0.0005; the rest of the margin is for float error.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back.position[i], p.position[i], 0.0006f);
  // A quaternion and its negative are the same turn, hence the absolute value. A dot product of
  // 0.9999 allows about 1.6 degrees of difference.
  EXPECT_GT(std::abs(glm::dot(back.rotation, p.rotation)), 0.9999f);
  // Storing a restored pose again must change nothing, so repeated round trips do not drift.
  EXPECT_EQ(replay::Store(back), replay::Store(p));
}

TEST(ReplayFormatTest, DamagedForeignAndOtherVersionFilesAreRefusedSayingWhy) {
  const std::string good = Encode(Sample());
  // Overwrites one byte without renewing the checksum; at must lie inside the file.
  auto patched = [&](size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  auto withVersion = [](const char* v) {
    Replay r = Sample();
    r.gameVersion = v;
    return Encode(r);
  };
  // Spoils the replay before encoding, so the file is well formed and its checksum fits. The
  // refusal then has to come from the check on the value itself.
  auto with = [](auto change) {
    Replay r = Sample();
    change(r);
    return Encode(r);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // Bytes 4 and 5 hold the format version, low byte first: with byte 5 set to 1 it reads 1 + 256 =
  // 257. The version complaint comes although the checksum no longer fits, so the version is
  // looked at first. Flipping a bit with ^ 0x40 guarantees a byte that differs from the old one.
  const Case cases[] = {
      {"empty", "", "is not a vantorra replay"},
      {"a text file", "hello, this is not a race at all", "is not a vantorra replay"},
      {"older format", patched(4, 0), "format version 0, and this game reads version 1"},
      {"newer format", patched(5, 1), "format version 257"},
      {"cut short", good.substr(0, good.size() - 7), "is damaged: it is cut short"},
      {"bytes added", good + "xyz", "is damaged: it is cut short or has bytes added"},
      {"a byte changed", patched(good.size() - 3, static_cast<char>(good[good.size() - 3] ^ 0x40)),
       "checksum does not match"},
      {"another game version", withVersion("0.0.9"), "was recorded by vantorra 0.0.9, and this is vantorra"},
      {"a version with control bytes", withVersion("\x1b[2J"), "was recorded by vantorra ?[2J"},
      {"level 16", with([](Replay& r) { r.level = 16; }), "is damaged: it holds too many levels"},
      {"a stake of 7", with([](Replay& r) { r.stake = 7; }), "stake is not one of the game's"},
      {"a random state that is none", with([](Replay& r) { r.randomState = "12 x"; }), "random state is not one"},
      {"an unknown outcome", with([](Replay& r) { r.outcome = "won"; }), "outcome is unknown"},
      {"a frame time of 5 s", with([](Replay& r) { r.frames[2].dt = 5; }), "a frame's time is out of range"},
      {"a key code past the keys", with([](Replay& r) { r.frames[0].input[0].code = 9999; }), "key or button"},
      {"a pointer off every screen", with([](Replay& r) { r.frames[0].input[1].pos.x = 1e9f; }),
       "a pointer position is out of range"},
      {"too many events in a frame",
       with([](Replay& r) { r.frames[1].input.assign(replay::kMaxEventsPerFrame + 1, {}); }), "too many input events"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Decode(c.bytes);
    EXPECT_FALSE(d.replay);
    EXPECT_NE(d.error.find(c.says), std::string::npos) << d.error;
  }
  // The untouched bytes still decode, so the refusals above are due to the changes and not to
  // Sample.
  EXPECT_TRUE(Decode(good).replay);
}

}  // namespace
}  // namespace vt::test
