#pragma once
// The command line, run. Two programs share this: vantorra, which a player
// starts and every run without a window uses, and vantorra-window, the same
// game linked with the window, sound and text libraries. vantorra links none
// of them (loading them was a third of a headless run's start) and hands a
// run that needs the window, command line and all, to vantorra-window.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/prefs/data_folder.h"
#include "replay/replay_format.h"

namespace vt::app {

// Whether the parsed command line runs the game in a window.
bool NeedsWindow(const Options& options);

// Claims the data folder into `lock` (held for the process's life) and, for
// --replay, reads and checks the file into `replay`. The exit code, with a
// line on `err`, when the run must not go on.
std::optional<int> PrepareRun(const Options& options, std::unique_ptr<DataFolderLock>& lock,
                              std::optional<replay::Replay>& replay, std::ostream& err);

// Runs the command line `args` (without the program's name). A run that
// needs the window goes to `windowed` before anything of it is claimed or
// read; the rest runs here.
using WindowedRun = std::function<int(const Options& options)>;
int RunProgram(const std::vector<std::string>& args, const WindowedRun& windowed);

// Replaces this process with vantorra-window beside it, on the same command
// line (`argv` as main received it). Returns only when it cannot, with the
// reason on `err`: exit code 2.
int HandToWindowProgram(char** argv, std::ostream& err);

}  // namespace vt::app
