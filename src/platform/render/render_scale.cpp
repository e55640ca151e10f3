#include "platform/render/render_scale.h"

#include <algorithm>
#include <iterator>

namespace vt {

RenderScaleControl::RenderScaleControl(std::optional<float> fixed) {
  if (fixed) fixed_ = std::clamp(*fixed, 0.25f, 1.f);
  window_.reserve(kWindow);
}

void RenderScaleControl::Record(double frameMs) {
  if (fixed_) return;
  window_.push_back(frameMs);
  if (static_cast<int>(window_.size()) < kWindow) return;
  std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
  const double median = window_[kWindow / 2];
  window_.clear();
  const int last = static_cast<int>(std::size(kSteps)) - 1;
  if (median > kSlowMs && step_ < last)
    ++step_;
  else if (median < kFastMs && step_ > 0)
    --step_;
}

}  // namespace vt
