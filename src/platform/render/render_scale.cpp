#include "platform/render/render_scale.h"

#include <algorithm>
#include <iterator>

namespace vt {

namespace {

double Median(std::vector<double>& v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

RenderScaleControl::RenderScaleControl(std::optional<float> fixed) {
  if (fixed) fixed_ = std::clamp(*fixed, 0.25f, 1.f);
  busy_.reserve(kWindow);
  interval_.reserve(kWindow);
}

void RenderScaleControl::Record(double busyMs, double intervalMs) {
  if (fixed_) return;
  busy_.push_back(busyMs);
  interval_.push_back(intervalMs);
  if (static_cast<int>(busy_.size()) < kWindow) return;
  const auto misses = std::count_if(interval_.begin(), interval_.end(), [](double ms) { return ms > kSlowMs; });
  late_[lateNext_++ % kLateWindows] =
      static_cast<int>(std::count_if(busy_.begin(), busy_.end(), [](double ms) { return ms > kLateMs; }));
  int late = 0;
  for (int n : late_) late += n;
  const double busy = Median(busy_), interval = Median(interval_);
  busy_.clear();
  interval_.clear();
  const int last = static_cast<int>(std::size(kSteps)) - 1;
  ++sinceUp_;
  if (finerBusy_ > 0) {
    // The first window after a step down: what the step saved.
    costRatio_ = std::max(kMinCostRatio, finerBusy_ / std::max(busy, 0.1));
    finerBusy_ = 0;
  }
  const int stepBefore = step_;
  // Late frames only ask for a step down: at the last step they would hold
  // the scale there for the seconds they stay counted.
  if (interval > kSlowMs || misses > kMaxMisses || (late > kMaxLate && step_ < last)) {
    if (step_ < last) {
      ++step_;
      finerBusy_ = busy;
      // A step up that did not hold: wait longer before trying it again.
      holdLength_ = sinceUp_ <= kFailedUpWindows ? std::min(holdLength_ * 2, kMaxHoldWindows) : kHoldWindows;
      hold_ = holdLength_;
    }
  } else if (hold_ > 0) {
    --hold_;
  } else if (busy < kFastMs && busy * costRatio_ < kUpMs && step_ > 0) {
    --step_;
    sinceUp_ = 0;
  }
  if (step_ != stepBefore) {
    std::fill(std::begin(late_), std::end(late_), 0);
    lateNext_ = 0;
  }
}

}  // namespace vt
