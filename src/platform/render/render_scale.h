#pragma once
// How much of the window's resolution the 3D pass is drawn at. Fixed when
// the player sets it; otherwise chosen from the measured frame times: a
// step down when the last second's median frame misses 60 frames a second,
// a step back up when it leaves a wide margin (only seen without vsync).
// The interface is always drawn at full resolution.
#include <optional>
#include <vector>

namespace vt {

class RenderScaleControl {
 public:
  static constexpr float kSteps[] = {1.f, 0.85f, 0.75f, 0.67f, 0.5f};
  static constexpr int kWindow = 60;       // frames per decision
  static constexpr double kSlowMs = 17.5;  // a median above this misses 60 fps
  static constexpr double kFastMs = 11;    // a median below this has room for more pixels

  // A fixed scale (clamped to 0.25..1), or none: automatic.
  explicit RenderScaleControl(std::optional<float> fixed = std::nullopt);

  // One frame's wall time, from the start of a frame to the start of the next.
  void Record(double frameMs);
  float scale() const { return fixed_ ? *fixed_ : kSteps[step_]; }
  bool automatic() const { return !fixed_; }

 private:
  std::optional<float> fixed_;
  int step_ = 0;
  std::vector<double> window_;
};

}  // namespace vt
