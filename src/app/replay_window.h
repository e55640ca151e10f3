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
#include "app/command_line.h"
#include "replay/replay_format.h"

namespace vt::app {

// The playback speeds, slowest first.
inline constexpr float kReplaySpeeds[] = {0.5f, 1, 2, 4};

int RunReplayWindowed(const Options& options, replay::Replay replay);

}  // namespace vt::app
