// The automatic render scale: what a run of frame times makes of it.
#include "platform/render/render_scale.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

struct FrameRun {
  double busyMs, intervalMs;
  int windows;
};

float ScaleAfter(const std::vector<FrameRun>& runs) {
  RenderScaleControl control;
  for (const FrameRun& r : runs)
    for (int i = 0; i < r.windows * RenderScaleControl::kWindow; ++i) control.Record(r.busyMs, r.intervalMs);
  return control.scale();
}

TEST(RenderScaleTest, StepsDownWhileFramesMiss60AndBackUpWithRoomToSpare) {
  const auto& steps = RenderScaleControl::kSteps;
  const int hold = RenderScaleControl::kHoldWindows;
  struct Case {
    const char* what;
    std::vector<FrameRun> runs;
    float want;
  };
  const Case cases[] = {
      {"at 60 fps it stays", {{16.7, 16.7, 5}}, 1.f},
      {"each slow second, a step down", {{25, 25, 1}}, steps[1]},
      {"never below the last step", {{40, 40, 20}}, steps[2]},
      {"room to spare: back up a step once the hold is over", {{25, 25, 2}, {8, 8, hold + 1}}, steps[1]},
      {"room to spare but still held", {{25, 25, 2}, {8, 8, hold}}, steps[2]},
      {"between the two: held", {{25, 25, 2}, {14, 14, 20}}, steps[2]},
      // Paced to 60 frames a second (vsync, or the loop's own wait): every
      // interval is 16.7 ms, and only the busy time shows the room.
      {"paced with room: up again", {{25, 25, 2}, {8, 16.7, hold + 2}}, 1.f},
      {"paced without room: held", {{25, 25, 2}, {15, 16.7, 20}}, steps[2]},
      // Busy time that looks light while the display is missed (a GPU still
      // drawing at the swap): the misses win, and the hold stops a swing.
      {"misses beat a light busy time", {{8, 33, 3}}, steps[2]},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ScaleAfter(c.runs), c.want) << c.what;
  // A few slow frames in a second (a stall) are not a slow second.
  RenderScaleControl stalls;
  for (int i = 0; i < RenderScaleControl::kWindow; ++i) stalls.Record(16, i % 10 == 0 ? 100 : 16);
  EXPECT_FLOAT_EQ(stalls.scale(), 1.f);
}

TEST(RenderScaleTest, AFixedScaleIsKeptWhateverTheFrameTimes) {
  RenderScaleControl fixed(0.6f);
  EXPECT_FALSE(fixed.automatic());
  for (int i = 0; i < 10 * RenderScaleControl::kWindow; ++i) fixed.Record(40, 40);
  EXPECT_FLOAT_EQ(fixed.scale(), 0.6f);
  EXPECT_FLOAT_EQ(RenderScaleControl(3.f).scale(), 1.f);
}

}  // namespace
}  // namespace vt::test
