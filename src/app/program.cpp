/*
 * Turns the argument list into one run and its exit code. Help, version, the notification list and
 * the ad simulation return before the data folder is claimed here, and a windowed run goes to the
 * callback just as unclaimed. What remains passes through PrepareRun, whose lock RunProgram keeps
 * in its own frame while the replay, race or headless run plays.
 */
#include "app/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/ad_simulation.h"
#include "app/data_folder_claim.h"
#include "app/headless_run.h"
#include "app/notification_list.h"
#include "app/race_run.h"
#include "replay/replay_library.h"

namespace vt::app {

namespace {

constexpr const char* kWindowProgram = "vantorra-window";

}  // namespace

bool NeedsWindow(const Options& options) {
  // A replay is not listed here: without --headless it is played back in the window.
  return !options.headless && !options.race && !options.listNotifications && !options.simulateAds;
}

std::optional<int> PrepareRun(const Options& options, std::unique_ptr<DataFolderLock>& lock,
                              std::optional<replay::Replay>& replay, std::ostream& err) {
  // The claim comes first, so a refused folder ends the run before the replay file is opened.
  if (auto refused = ClaimDataFolder(options, lock, err)) return refused;
  if (!options.replay) return std::nullopt;
  // A file from anywhere: read bounded and checked before anything of it is used.
  std::string why;
  replay = replay::ReplayLibrary::Load(*options.replay, &why);
  if (!replay) {
    err << "vantorra: error: replay " << *options.replay << " " << why << "\n";
    return 2;
  }
  return std::nullopt;
}

int RunProgram(const std::vector<std::string>& args, const WindowedRun& windowed) {
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "vantorra: error: " << parsed.error << "\n";
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::cout << HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << "vantorra " << VersionText() << "\n";
    return 0;
  }
  // Listing only reads the record, so it runs beside a game on the same folder.
  if (options.listNotifications) return ListNotifications(options, std::cout, std::cerr);
  // The simulation plays on a folder of its own.
  if (options.simulateAds) return RunAdSimulation(options, std::cout, std::cerr);
  if (NeedsWindow(options)) return windowed(options);
  std::unique_ptr<DataFolderLock> lock;  // held until the process ends
  std::optional<replay::Replay> replay;
  if (auto refused = PrepareRun(options, lock, replay, std::cerr)) return *refused;
  // Tested before the race option, so a command line with both plays the recording.
  if (replay) return RunReplayHeadless(options, std::move(*replay));
  if (options.race) return RunRace(options);
  return RunHeadless(options, std::cout, std::cerr);
}

int HandToWindowProgram(char** argv, std::ostream& err) {
  std::error_code ec;
  // Follows the link to the real executable, so a start through PATH or a symlink still finds its
  // neighbour; argv[0] serves only when the link cannot be read.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path program = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / kWindowProgram;
  // On success execv does not return, so what follows is the error path.
  execv(program.c_str(), argv);
  err << "vantorra: error: the window program " << program.string() << " could not be started: " << std::strerror(errno)
      << "\n";
  return 2;
}

}  // namespace vt::app
