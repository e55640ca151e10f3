// The automatic render scale: what a run of frame times makes of it.
#include "platform/render/render_scale.h"

#include <gtest/gtest.h>

#include <iterator>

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
  const float last = steps[std::size(steps) - 1], beforeLast = steps[std::size(steps) - 2];
  const int hold = RenderScaleControl::kHoldWindows;
  struct Case {
    const char* what;
    std::vector<FrameRun> runs;
    float want;
  };
  const Case cases[] = {
      {"at 60 fps it stays", {{16.6, 16.6, 5}}, 1.f},
      {"each slow second, a step down", {{25, 25, 1}}, steps[1]},
      {"never below the last step", {{40, 40, 20}}, last},
      {"room to spare: back up a step once the hold is over", {{25, 25, 2}, {4, 4, hold + 1}}, beforeLast},
      {"room to spare but still held", {{25, 25, 2}, {4, 4, hold}}, last},
      {"between the two: held", {{25, 25, 2}, {14, 14, 20}}, last},
      // Paced to 60 frames a second (vsync, or the loop's own wait): every
      // interval is 16.7 ms, and only the busy time shows the room.
      {"paced with room: up again", {{25, 25, 2}, {4, 16.7, hold + 2}}, 1.f},
      {"paced without room: held", {{25, 25, 2}, {15, 16.7, 20}}, last},
      // Busy time that looks light while the display is missed (a GPU still
      // drawing at the swap): the misses win, and the hold stops a swing.
      {"misses beat a light busy time", {{8, 33, 3}}, last},
      // The step down measured what the finer step costs: up only if it fits.
      {"light, but the step above measured to miss: held", {{25, 25, 1}, {8.5, 8.5, 20}}, last},
      {"light, and the step above measured to fit: up", {{20, 20, 1}, {10, 10, 1}, {4, 4, hold + 1}}, 1.f},
      {"measured as cheap, but four times the pixels cost twice at least: held", {{25, 25, 2}, {5.5, 5.5, 20}}, last},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ScaleAfter(c.runs), c.want) << c.what;
  // A stall of a frame or two in a second is not a slow second; more frames
  // missing 60 are, though the second's median fits.
  const int n = RenderScaleControl::kWindow;
  for (int slow : {RenderScaleControl::kMaxMisses, RenderScaleControl::kMaxMisses + 1}) {
    RenderScaleControl control;
    for (int i = 0; i < n; ++i) control.Record(12, i % (n / slow) == 0 && i / (n / slow) < slow ? 20 : 12);
    EXPECT_FLOAT_EQ(control.scale(), slow > RenderScaleControl::kMaxMisses ? steps[1] : 1.f) << slow << " slow frames";
  }
  // Frames just late for 60, one a second: no window counts them as slow, but
  // a few seconds of them are more than 1 % of the frames.
  const int windows = RenderScaleControl::kLateWindows;
  for (int late : {RenderScaleControl::kMaxLate, RenderScaleControl::kMaxLate + 1}) {
    RenderScaleControl control;
    for (int w = 0; w < windows; ++w)
      for (int i = 0; i < n; ++i) control.Record(i == 0 && w < late ? 17 : 12, i == 0 && w < late ? 17 : 12);
    EXPECT_FLOAT_EQ(control.scale(), late > RenderScaleControl::kMaxLate ? steps[1] : 1.f) << late << " late frames";
  }
}

void Windows(RenderScaleControl& control, int n, double ms) {
  for (int i = 0; i < n * RenderScaleControl::kWindow; ++i) control.Record(ms, ms);
}

// Frames that are light at one scale and miss 60 at the next (a machine that
// cannot hold the step up): each step up taken back doubles the next wait.
TEST(RenderScaleTest, AStepUpThatFailsWaitsLongerBeforeTheNext) {
  const auto& steps = RenderScaleControl::kSteps;
  const int hold = RenderScaleControl::kHoldWindows;
  RenderScaleControl control;
  Windows(control, 1, 25);
  ASSERT_FLOAT_EQ(control.scale(), steps[1]);
  // The decisions at which it stepped up: after the hold, then each time one
  // window up (the failed try) and a hold twice as long. Each second after a
  // step down costs half the step above (so the step up looks as if it
  // would fit), and then the frames get lighter still.
  std::vector<int> ups;
  bool justDown = true;
  for (int i = 1; i <= 7 * hold + 6; ++i) {
    const float before = control.scale();
    Windows(control, 1, before == steps[0] ? 25 : justDown ? 12.5 : 4);
    justDown = control.scale() < before;
    if (control.scale() > before) ups.push_back(i);
  }
  ASSERT_EQ(ups.size(), 3u);
  EXPECT_EQ(ups[0], hold + 1);
  EXPECT_EQ(ups[1] - ups[0], 1 + 2 * hold + 1);
  EXPECT_EQ(ups[2] - ups[1], 1 + 4 * hold + 1);

  // A step down long after a step up that held is an ordinary one.
  RenderScaleControl settled;
  Windows(settled, 1, 25);
  Windows(settled, 1, 12.5);
  Windows(settled, hold, 4);  // back up, and it holds
  ASSERT_FLOAT_EQ(settled.scale(), steps[0]);
  Windows(settled, RenderScaleControl::kFailedUpWindows + 1, 14);
  Windows(settled, 1, 25);
  ASSERT_FLOAT_EQ(settled.scale(), steps[1]);
  Windows(settled, 1, 12.5);
  Windows(settled, hold - 1, 4);
  EXPECT_FLOAT_EQ(settled.scale(), steps[1]) << "held the ordinary time";
  Windows(settled, 1, 4);
  EXPECT_FLOAT_EQ(settled.scale(), steps[0]);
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
