#pragma once
#include "app/command_line.h"

namespace vt::app {

// Runs the game with no window at a fixed 60 frames a second: the script if
// one is given, then --frames frames. Returns the process exit code.
int RunHeadless(const Options& options);

}  // namespace vt::app
