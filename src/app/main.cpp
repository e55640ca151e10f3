// The vantorra program: the game in a window, or headless.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_simulation.h"
#include "app/command_line.h"
#include "app/data_folder_claim.h"
#include "app/headless_run.h"
#include "app/notification_list.h"
#include "app/race_run.h"
#include "app/replay_window.h"
#include "app/window_run.h"
#include "replay/replay_library.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vt::app::ParseResult parsed = vt::app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "vantorra: error: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << vt::app::HelpText();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "vantorra " << vt::app::VersionText() << "\n";
    return 0;
  }
  // Listing only reads the record, so it runs beside a game on the same folder.
  if (parsed.options.listNotifications) return vt::app::ListNotifications(parsed.options, std::cout, std::cerr);
  // The simulation plays on a folder of its own.
  if (parsed.options.simulateAds) return vt::app::RunAdSimulation(parsed.options, std::cout, std::cerr);
  std::unique_ptr<vt::DataFolderLock> lock;  // held until the process ends
  if (auto refused = vt::app::ClaimDataFolder(parsed.options, lock, std::cerr)) return *refused;
  if (parsed.options.replay) {
    // A file from anywhere: read bounded and checked before anything of it is used.
    std::string why;
    auto replay = vt::replay::ReplayLibrary::Load(*parsed.options.replay, &why);
    if (!replay) {
      std::cerr << "vantorra: error: replay " << *parsed.options.replay << " " << why << "\n";
      return 2;
    }
    if (parsed.options.headless) return vt::app::RunReplayHeadless(parsed.options, std::move(*replay));
    return vt::app::RunReplayWindowed(parsed.options, std::move(*replay));
  }
  if (parsed.options.race) return vt::app::RunRace(parsed.options);
  if (!parsed.options.headless) {
    // A level or a mode on the command line starts a race at once; else the game starts at the splash.
    return vt::app::RunWindowed(parsed.options, parsed.options.startRace);
  }
  return vt::app::RunHeadless(parsed.options, std::cout, std::cerr);
}
