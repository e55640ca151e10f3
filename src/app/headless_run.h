#pragma once
#include <iosfwd>

#include "app/command_line.h"

namespace vt::app {

// Runs the game with no window at a fixed 60 frames a second from the first
// scene of the build list (the splash, which goes on to the menu): the script
// if one is given, then --frames frames. The script's output goes to `out`,
// its errors to `err`. Returns the process exit code.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vt::app
