// The vantorra-window program: the game with its window, and every run
// without one as vantorra runs it.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/replay_window.h"
#include "app/window_run.h"

namespace {

int RunInWindow(const vt::app::Options& options) {
  std::unique_ptr<vt::DataFolderLock> lock;  // held until the process ends
  std::optional<vt::replay::Replay> replay;
  if (auto refused = vt::app::PrepareRun(options, lock, replay, std::cerr)) return *refused;
  if (replay) return vt::app::RunReplayWindowed(options, std::move(*replay));
  // A level or a mode on the command line starts a race at once; else the game starts at the splash.
  return vt::app::RunWindowed(options, options.startRace);
}

}  // namespace

int main(int argc, char** argv) {
  return vt::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc), RunInWindow);
}
