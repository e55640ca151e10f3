/*
 * Decodes arbitrary bytes as a replay and aborts unless they are refused with a reason or give
 * values within the player's limits. An accepted replay is then encoded and decoded once more, and
 * the two results are compared.
 */
#include "fuzz/fuzz_replay_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "replay/replay_format.h"

namespace vt::fuzz {

namespace {

// Calls abort itself instead of using assert, so the check still stops the program in a build that
// defines NDEBUG.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace

void ReplayFile(const uint8_t* data, size_t size) {
  replay::DecodeResult d = replay::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  // The two flags must differ: a replay together with an error text aborts, and so does neither of
  // them.
  Require(d.replay.has_value() != !d.error.empty(), "a file is either played or refused with a reason");
  if (!d.replay) return;
  const replay::Replay& r = *d.replay;
  Require(r.level >= 1 && r.level <= 15, "a level of the game");
  Require(r.stake == 500 || r.stake == 1000 || r.stake == 2500, "a stake of the game");
  Require(r.frames.size() <= replay::kMaxFrames && r.poses.size() <= replay::kMaxPoses, "bounded lengths");
  for (const replay::Frame& f : r.frames) {
    Require(std::isfinite(f.dt) && f.dt >= 0 && f.dt <= 1, "a frame time the engine takes");
    Require(f.input.size() <= replay::kMaxEventsPerFrame, "bounded input");
    for (const InputEvent& e : f.input)
      Require(std::isfinite(e.pos.x) && std::isfinite(e.pos.y) && std::isfinite(e.value), "finite input");
  }
  // Written again, it reads back the same.
  replay::DecodeResult again = replay::Decode(replay::Encode(r));
  // This has to come before the comparison, which dereferences the second replay. Frames are
  // compared by count there, the other parts by value.
  Require(again.replay.has_value(), "a played file written again is played");
  Require(again.replay->frames.size() == r.frames.size() && again.replay->poses == r.poses &&
              again.replay->prefs == r.prefs && again.replay->randomState == r.randomState,
          "a played file written again reads the same");
}

}  // namespace vt::fuzz
