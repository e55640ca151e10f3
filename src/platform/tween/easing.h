#pragma once
// Named easing curves: each takes the elapsed fraction t in 0..1 to the
// fraction of the way from start to end, 0 at t = 0 and 1 at t = 1. Some
// overshoot on the way (the back curves and spring go past 1, easeInBack and
// easeInOutBack dip below 0 first).
#include <string_view>

namespace vt {

enum class EaseType {
  linear,
  // Rushes past the end, swings back and settles on it.
  spring,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInBack,
  easeOutBack,
  // Pulls back a little, overshoots the end by about 10 %, settles.
  easeInOutBack,
  easeOutExpo,
};

// The curve's value at t (t is clamped to 0..1).
float Ease(EaseType type, float t);

// The curve of that name ("linear", "spring", "easeInOutBack", ...); an
// unknown name is logged and gives `fallback`.
EaseType ParseEaseType(std::string_view name, EaseType fallback = EaseType::linear);

}  // namespace vt
