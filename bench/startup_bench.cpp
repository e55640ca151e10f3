// CPU time of headless runs of the game, as a player's machine spends it:
// the start (process start to the first race frame: `--frames 1`) and a whole
// autopilot race, each run a fresh process with a fresh data folder, the two
// kinds interleaved so that a change in the machine's load falls on both.
// Prints the median and the lowest of user + system time over the runs.
//
//   startup_bench [--level N] [--runs N] [--game PATH]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One run of the game with `args`; its CPU time in milliseconds, or -1.
double Run(const std::string& game, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(game.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
    execv(game.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(use.ru_utime) + ms(use.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  int level = 10, runs = 9;
  std::string game = VT_GAME_PATH;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--level" && i + 1 < argc)
      level = std::atoi(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--game" && i + 1 < argc)
      game = argv[++i];
    else {
      std::printf("startup_bench [--level N] [--runs N] [--game PATH]\n");
      return a == "--help" ? 0 : 2;
    }
  }
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "vantorra-startup-bench";
  std::vector<std::string> race = {"--headless",  "--race",    "--level",    std::to_string(level),
                                   "--autopilot", "--offline", "--data-dir", data.string()};
  std::vector<std::string> start = race;
  start.insert(start.end(), {"--frames", "1"});
  std::vector<double> starts, races;
  for (int r = 0; r < runs; ++r) {
    for (auto* kind : {&start, &race}) {
      std::filesystem::remove_all(data);
      double ms = Run(game, *kind);
      if (ms < 0) {
        std::fprintf(stderr, "startup_bench: %s failed\n", game.c_str());
        return 1;
      }
      (kind == &start ? starts : races).push_back(ms);
    }
  }
  std::filesystem::remove_all(data);
  auto report = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-34s median %7.1f ms, lowest %7.1f ms CPU\n", what, v[v.size() / 2], v.front());
  };
  std::printf("level %d, %d runs each, user + system time of each process\n", level, runs);
  report("start to the first race frame:", starts);
  report("whole autopilot race:", races);
  return 0;
}
