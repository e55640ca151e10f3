#pragma once
// `vantorra --replay FILE`: a recorded race played back in the window with
// the race camera, under a bar of playback controls. The player's own input
// never reaches the race (it plays the recorded input); it drives the bar:
//   keyboard: Space or P pauses and continues, 1 to 4 set the speed (0.5x,
//             1x, 2x, 4x), the arrows left and right step it down and up,
//             Escape ends the replay
//   gamepad:  A pauses and continues, the shoulder buttons step the speed,
//             B ends the replay
//   mouse or touch: the bar's buttons
// Once the recording has played out, the last picture stays until the
// replay is ended (or --frames or --screenshot end the run).
#include <vector>

#include "app/command_line.h"
#include "replay/replay_format.h"

namespace vt::app {

// The playback speeds, slowest first.
inline constexpr float kReplaySpeeds[] = {0.5f, 1, 2, 4};

// How many recorded frames each drawn frame plays: the recorded time owed to
// the picture grows by the wall time at the speed (not while paused), and
// each recorded frame played pays its own time.
class PlaybackClock {
 public:
  // The most recorded frames one drawn frame plays (4x at 15 drawn frames a second).
  static constexpr int kMaxSteps = 16;
  int Steps(double wallSeconds, float speed, bool paused, const std::vector<replay::Frame>& frames, size_t next);

 private:
  double owed_ = 0;
};

int RunReplayWindowed(const Options& options, replay::Replay replay);

}  // namespace vt::app
