#pragma once
// A recorded race: what it started from and every frame's input, in the
// compact file format of src/replay/README.md. Decoding treats the bytes as
// untrusted: a file that is not a replay, is damaged, or was written by
// another format or game version is refused with a message that says which.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnet/video_result.h"
#include "platform/core/math.h"
#include "platform/input/input_system.h"

namespace vt::replay {

inline constexpr char kMagic[4] = {'V', 'T', 'R', 'P'};
inline constexpr uint16_t kFormatVersion = 1;
// Bounds on what a file may hold, far above any real race.
inline constexpr size_t kMaxFileBytes = 4u << 20;
inline constexpr size_t kMaxBodyBytes = 32u << 20;
inline constexpr size_t kMaxFrames = 2'000'000;
inline constexpr size_t kMaxEventsPerFrame = 256;
inline constexpr size_t kMaxPoses = 200'000;
inline constexpr size_t kMaxPrefs = 64;
inline constexpr size_t kMaxClicksPerFrame = 16;
// Seconds of race clock between two recorded poses of the player's bus.
inline constexpr double kPoseInterval = 0.1;

// The game's version, as the files carry it.
std::string GameVersion();

struct PrefValue {
  std::string key;
  enum class Kind : uint8_t { Absent, Int, String } kind = Kind::Absent;
  int32_t number = 0;
  std::string text;
  bool operator==(const PrefValue&) const = default;
};

struct Frame {
  float dt = 0;                    // the frame's unscaled time, as the engine was stepped
  std::vector<InputEvent> input;   // device events, in the order the frame applied them
  std::optional<bool> appPaused;   // the application paused (true) or resumed before the frame
  std::optional<Vec2> windowSize;  // the window changed size before the frame
  bool videoSkipped = false;       // the player skipped the playing rewarded video in the frame
  // Buttons a scenario script clicked before the frame, by their paths from a scene root.
  std::vector<std::string> clicks;
};

// The player's bus at a moment of the race clock (seconds the clock counted;
// game time since the start in multiplayer).
struct Pose {
  double t = 0;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

// A pose as the file keeps it (microseconds, millimetres, a rotation in
// 1/32767ths). Poses are compared in this form, so a replay's own poses match
// a recording made on the same build exactly.
struct StoredPose {
  int64_t t = 0;
  int32_t p[3] = {0, 0, 0};
  int16_t q[4] = {32767, 0, 0, 0};  // w, x, y, z
  bool operator==(const StoredPose&) const = default;
};
StoredPose Store(const Pose& pose);
Pose Restore(const StoredPose& stored);

struct Replay {
  std::string gameVersion = GameVersion();
  int64_t recordedAt = 0;  // seconds since 1970
  // The race parameters.
  int level = 1;
  bool singlePlayer = true;
  int stake = 500;
  int steerIndex = 2;
  bool autopilot = false;
  // Recorded in a window (the stand-ins let the player close ads and videos).
  bool windowed = false;
  Vec2 windowSize{1280, 720};
  // The rewarded-video network's settings at the start.
  bool videoReady = true;
  VideoResult videoResult = VideoResult::Finished;
  float videoDuration = 5;
  // The random generator's state as the race scene was built.
  std::string randomState;
  // The preferences the race reads, as they were at its start.
  std::vector<PrefValue> prefs;
  // How it ended: "complete", "fail" or "none"; the clock time at the finish
  // (single player), or below 0.
  std::string outcome = "none";
  double finishTime = -1;
  std::vector<Frame> frames;
  std::vector<StoredPose> poses;
};

std::string Encode(const Replay& replay);

struct DecodeResult {
  std::optional<Replay> replay;
  std::string error;  // why the bytes were refused
};
DecodeResult Decode(std::string_view bytes);

}  // namespace vt::replay
