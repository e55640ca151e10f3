#pragma once
// --simulate-ads CONFIG.xml --sessions N --seed S: what a configuration
// document does to a player, before it is served. N launches of the game,
// headless, on a data folder of their own (never the player's), play a
// scripted session each: the menu, races won by the autopilot and lost by a
// careless driver, revives by video, retries. The ad manager reads CONFIG
// through the same reader as a download. Printed per session and in total:
// the interstitials shown by page and by network, the shows refused by the
// spacing, the popups, and the minutes of play between interstitials. The
// same seed gives the same figures.
#include <iosfwd>

#include "app/command_line.h"

namespace vt::app {

// Returns the exit code: 0, or 2 when CONFIG cannot be read or is not a
// whole common configuration document (the reason goes to `err`).
int RunAdSimulation(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vt::app
