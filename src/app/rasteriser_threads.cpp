/*
 * Works out how many threads the software rasteriser has and pins them to cores on small machines.
 * SpreadRasteriserThreads finds the running threads by name in /proc/self/task and applies the
 * plan of PlanRasteriserCores, so it has to be called once they exist. ExpectedRasteriserThreads
 * reads only the environment and the affinity mask, so it can answer before they start.
 */
#include "app/rasteriser_threads.h"

#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace vt::app {

std::vector<int> PlanRasteriserCores(int threads, const std::vector<int>& allowedCores) {
  const int cores = static_cast<int>(allowedCores.size());
  // The 1 is the main thread: 4 threads on 4 cores make 5 and are planned, while 3 threads fit and
  // get an empty plan.
  if (threads <= 0 || cores < 2 || cores > kMaxSpreadCores || threads + 1 <= cores) return {};
  std::vector<int> plan;
  // Three threads on cores 2 and 5 get 2, 5, 2.
  for (int i = 0; i < threads; ++i) plan.push_back(allowedCores[static_cast<size_t>(i % cores)]);
  return plan;
}

namespace {

std::vector<int> AllowedCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  std::vector<int> cores;
  // A failed query gives an empty list, on which SpreadRasteriserThreads pins nothing.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cores.push_back(c);
  return cores;
}

}  // namespace

int ExpectedRasteriserThreads() {
  if (const char* set = std::getenv("LP_NUM_THREADS"); set && *set) {
    char* end = nullptr;
    const long n = std::strtol(set, &end, 10);
    // The whole text has to be a number: "4x" falls back to the core count, and 5000 is cut to
    // 1024.
    if (end && *end == '\0' && n >= 0) return static_cast<int>(std::min(n, 1024L));
  }
  return static_cast<int>(AllowedCores().size());
}

bool WindowDepthBufferFor(int rasteriserThreads) { return rasteriserThreads > kMaxDepthlessThreads; }

int SpreadRasteriserThreads() {
  const std::vector<int> cores = AllowedCores();
  if (cores.empty()) return 0;

  // Thread ids by their rasteriser number.
  std::vector<pid_t> rasterisers;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name.rfind("llvmpipe-", 0) != 0) continue;
    const std::string number = name.substr(9);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto n = static_cast<size_t>(std::stoi(number));
    // The directory need not list threads in number order, so each id goes into its own slot; gaps
    // hold 0.
    if (n >= rasterisers.size()) rasterisers.resize(n + 1, 0);
    rasterisers[n] = static_cast<pid_t>(std::stol(task.path().filename().string()));
  }
  const std::vector<int> plan = PlanRasteriserCores(static_cast<int>(rasterisers.size()), cores);
  int pinned = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    // A gap has to be skipped, since id 0 would pin the calling thread.
    if (!rasterisers[i]) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(plan[i], &one);
    if (sched_setaffinity(rasterisers[i], sizeof one, &one) == 0) ++pinned;
  }
  if (pinned > 0)
    Debug::Log("renderer: " + std::to_string(pinned) + " rasteriser threads on cores of their own, of " +
               std::to_string(cores.size()));
  return pinned;
}

}  // namespace vt::app
