// Where the software rasteriser's threads go: a core each, in turn, only
// when they and the main thread outnumber a few cores.
#include "app/rasteriser_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vt::app {
namespace {

TEST(RasteriserThreads, OneCoreEachOnlyWhenFewCoresAreOutnumbered) {
  struct Case {
    int threads;
    std::vector<int> cores;
    std::vector<int> plan;
  };
  const Case cases[] = {
      {2, {13, 14}, {13, 14}},            // two cores, two rasterisers and the main thread
      {3, {0, 1}, {0, 1, 0}},             // more rasterisers than cores: in turn
      {4, {2, 3, 5, 7}, {2, 3, 5, 7}},    // four cores, outnumbered by one
      {1, {0, 1}, {}},                    // one rasteriser: the main thread has the other core
      {2, {0, 1, 2}, {}},                 // a core for each thread already
      {2, {4}, {}},                       // one core: nowhere else to go
      {8, {0, 1, 2, 3, 4, 5, 6, 7}, {}},  // many cores: the scheduler places them
      {0, {0, 1}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanRasteriserCores(c.threads, c.cores), c.plan) << c.threads;
}

// The thread count Mesa takes from LP_NUM_THREADS, or else from the cores
// the process may run on; the window gets a depth buffer only beyond a few.
TEST(RasteriserThreads, ExpectedFromTheSettingOrTheCores) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int cores = CPU_COUNT(&allowed);
  const char* before = std::getenv("LP_NUM_THREADS");
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  struct Case {
    const char* value;  // null: not set
    int threads;
  };
  const Case cases[] = {{"2", 2},    {"15", 15},     {"0", 0},      {nullptr, cores},
                        {"", cores}, {"two", cores}, {"-1", cores}, {"4x", cores}};
  for (const Case& c : cases) {
    if (c.value)
      setenv("LP_NUM_THREADS", c.value, 1);
    else
      unsetenv("LP_NUM_THREADS");
    EXPECT_EQ(ExpectedRasteriserThreads(), c.threads) << (c.value ? c.value : "(not set)");
  }
  if (kept)
    setenv("LP_NUM_THREADS", kept->c_str(), 1);
  else
    unsetenv("LP_NUM_THREADS");
  EXPECT_FALSE(WindowDepthBufferFor(2));
  EXPECT_FALSE(WindowDepthBufferFor(kMaxDepthlessThreads));
  EXPECT_TRUE(WindowDepthBufferFor(kMaxDepthlessThreads + 1));
}

}  // namespace
}  // namespace vt::app
