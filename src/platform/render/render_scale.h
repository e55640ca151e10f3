#pragma once
// How much of the window's resolution the 3D pass is drawn at. Fixed when
// the player sets it; otherwise chosen from measured frames: a step down
// when the last second's median frame interval misses 60 frames a second,
// or its frames or the last few seconds' miss it too often; a step back up
// when the median time the frames kept the game busy leaves a wide margin.
// The busy time leaves out waits for the display (vsync, or the loop
// holding 60 frames a second), so headroom shows under vsync too. After a
// step down the scale holds a few seconds before it may rise again, so that
// a frame too heavy for the display's rate does not swing up and down; a
// step up that is soon taken back doubles the next hold (up to a minute).
// A step up is also only taken when the finer step's cost, from the ratio of
// the busy times measured on either side of the last step down, leaves the
// frame room under 60 a second. The interface is always drawn at full
// resolution.
#include <optional>
#include <vector>

namespace vt {

class RenderScaleControl {
 public:
  // Below 1 the 3D picture is stretched over the frame, and the stretch costs
  // a full-resolution pass of its own: measured on two threads of a software
  // rasteriser, three quarters cost as much as the full resolution or more,
  // so half is the one step below it.
  static constexpr float kSteps[] = {1.f, 0.5f};
  static constexpr int kWindow = 60;       // frames per decision
  static constexpr double kSlowMs = 17.5;  // an interval above this misses 60 fps
  // More frames than this in a window missing 60 make it a slow window,
  // whatever its median; one or two are a stall, not the scale's cost.
  static constexpr int kMaxMisses = 2;
  // Over the last few windows at one scale, frames that kept the game busy
  // longer than a 60 Hz frame may be at most 1 % (what a 99th percentile
  // under 60 allows): more, spread thinly enough to pass every window's own
  // count, make the window a slow one too.
  static constexpr double kLateMs = 1000.0 / 60;
  static constexpr int kLateWindows = 5;
  static constexpr int kMaxLate = kLateWindows * kWindow / 100;
  // A median busy time below this has room for more pixels: the step up is
  // to four times as many, and frames that only just fit would miss 60 often.
  static constexpr double kFastMs = 9;
  static constexpr int kHoldWindows = 5;  // decisions without a step up after a step down
  static constexpr int kMaxHoldWindows = 60;
  static constexpr int kFailedUpWindows = 3;  // a step down this soon after a step up undoes it
  // The finer step's busy time, as the last step down measured it against
  // this one's, must come out below this for a step up: 60 % of a 60 Hz
  // frame, since the estimate is of the median and the slow frames of a
  // software rasteriser's full resolution run 1.7 to 1.9 times its median.
  static constexpr double kUpMs = 10;
  // The estimate takes the finer step to cost at least this many times this
  // one: it has four times the pixels (measured on two threads of a
  // software rasteriser: 1.8 times at a race's start, 2.3 to 2.6 on lighter
  // stretches of the track later).
  static constexpr double kMinCostRatio = 2;

  // A fixed scale (clamped to 0.25..1), or none: automatic.
  explicit RenderScaleControl(std::optional<float> fixed = std::nullopt);

  // One frame: the time it kept the game busy (events, game, drawing, the
  // swap unless the swap waits for the display) and the interval from its
  // start to the next frame's.
  void Record(double busyMs, double intervalMs);
  float scale() const { return fixed_ ? *fixed_ : kSteps[step_]; }
  bool automatic() const { return !fixed_; }

 private:
  std::optional<float> fixed_;
  int step_ = 0;
  int hold_ = 0;
  int holdLength_ = kHoldWindows;   // the hold after the next step down
  int sinceUp_ = kFailedUpWindows;  // decisions since the last step up
  // The finer step's busy time over this one's, measured across the last
  // step down (at least kMinCostRatio); and the finer step's busy time,
  // while the first window after a step down is still to be measured.
  double costRatio_ = kMinCostRatio;
  double finerBusy_ = 0;
  std::vector<double> busy_, interval_;
  int late_[kLateWindows] = {};  // late frames of the last windows at this scale
  int lateNext_ = 0;             // the slot of the next window
};

}  // namespace vt
