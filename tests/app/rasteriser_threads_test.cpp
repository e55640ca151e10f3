// Where the software rasteriser's threads go: a core each, in turn, only
// when they and the main thread outnumber a few cores.
#include "app/rasteriser_threads.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vt::app
