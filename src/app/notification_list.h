#pragma once
// `vantorra --notifications`: the pending notifications of the data folder.
#include <iosfwd>

#include "app/command_line.h"

namespace vt::app {

// Prints one JSON object a line, in due order; nothing when none is pending.
// Returns the exit code (0; 1 when the record exists but cannot be read).
int ListNotifications(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vt::app
