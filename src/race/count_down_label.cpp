/*
 * Counts down on frame time, clamping the remainder at zero; 4.2 s left shows 5, and the figure
 * stays at 1 afterwards.
 */
#include "race/count_down_label.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace vt {

void CountDownLabel::OnEnable() {
  left_ = seconds;
  Show();
}

void CountDownLabel::Update() {
  left_ = std::max(0.f, left_ - Time::deltaTime());
  Show();
}

void CountDownLabel::Show() {
  if (Text* t = label.get()) t->text = std::to_string(std::max(1, static_cast<int>(std::ceil(left_))));
}

}  // namespace vt
