// The automatic render scale: what a run of frame times makes of it.
#include "platform/render/render_scale.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

TEST(RenderScaleTest, StepsDownWhileFramesMiss60AndBackUpWithRoomToSpare) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, int>> frames;  // frame time, for how many windows
    float want;
  };
  const int w = RenderScaleControl::kWindow;
  const Case cases[] = {
      {"at 60 fps it stays", {{16.7, 5}}, 1.f},
      {"each slow second, a step down", {{25, 2}}, RenderScaleControl::kSteps[2]},
      {"never below the last step", {{40, 20}}, RenderScaleControl::kSteps[4]},
      {"room to spare: back up a step", {{25, 3}, {8, 1}}, RenderScaleControl::kSteps[2]},
      {"between the two: held", {{25, 3}, {14, 4}}, RenderScaleControl::kSteps[3]},
  };
  for (const Case& c : cases) {
    RenderScaleControl control;
    for (auto [ms, windows] : c.frames)
      for (int i = 0; i < windows * w; ++i) control.Record(ms);
    EXPECT_FLOAT_EQ(control.scale(), c.want) << c.what;
  }
  // A few slow frames in a second (a stall) are not a slow second.
  RenderScaleControl stalls;
  for (int i = 0; i < w; ++i) stalls.Record(i % 10 == 0 ? 100 : 16);
  EXPECT_FLOAT_EQ(stalls.scale(), 1.f);
}

TEST(RenderScaleTest, AFixedScaleIsKeptWhateverTheFrameTimes) {
  RenderScaleControl fixed(0.6f);
  EXPECT_FALSE(fixed.automatic());
  for (int i = 0; i < 10 * RenderScaleControl::kWindow; ++i) fixed.Record(40);
  EXPECT_FLOAT_EQ(fixed.scale(), 0.6f);
  EXPECT_FLOAT_EQ(RenderScaleControl(3.f).scale(), 1.f);
}

}  // namespace
}  // namespace vt::test
