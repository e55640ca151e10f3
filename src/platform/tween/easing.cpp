/*
 * Maps elapsed fractions to curve values and curve names to enumerators. Ease evaluates one closed
 * formula per curve and keeps no state, so calls may come in whatever order. ParseEaseType
 * searches kNames, which must be kept in step with the enum by hand.
 */
#include "platform/tween/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace vt {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about 10 % overshoot

constexpr std::pair<std::string_view, EaseType> kNames[] = {
    {"linear", EaseType::linear},
    {"spring", EaseType::spring},
    {"easeInSine", EaseType::easeInSine},
    {"easeOutSine", EaseType::easeOutSine},
    {"easeInOutSine", EaseType::easeInOutSine},
    {"easeInBack", EaseType::easeInBack},
    {"easeOutBack", EaseType::easeOutBack},
    {"easeInOutBack", EaseType::easeInOutBack},
    {"easeOutExpo", EaseType::easeOutExpo},
};

}  // namespace

float Ease(EaseType type, float t) {
  // Besides bounding the result, this keeps 1 - t from going negative, where std::pow with the
  // exponent 2.2 would give NaN.
  t = std::clamp(t, 0.f, 1.f);
  switch (type) {
    case EaseType::linear:
      return t;
    case EaseType::spring: {
      // A damped sine whose frequency rises with t, scaled so that it starts
      // at 0, overshoots early and ends exactly at 1.
      const float wave = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f);
      return (wave + t) * (1 + 1.2f * (1 - t));
    }
    case EaseType::easeInSine:
      return 1 - std::cos(t * kPi / 2);
    case EaseType::easeOutSine:
      return std::sin(t * kPi / 2);
    case EaseType::easeInOutSine:
      return 0.5f * (1 - std::cos(kPi * t));
    case EaseType::easeInBack:
      return t * t * ((kBack + 1) * t - kBack);
    case EaseType::easeOutBack: {
      const float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case EaseType::easeInOutBack: {
      const float s = kBack * 1.525f;
      float u = t * 2;
      // The halves meet at t = 0.5: this one tends to 0.5 as u nears 1, and the other starts at u
      // = -1 with 0.5 * (-1 + 2) = 0.5.
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case EaseType::easeOutExpo:
      // The formula alone would stop at 1 - 2^-10, about 0.999, so the end is set by hand.
      return t >= 1 ? 1.f : 1 - std::pow(2.f, -10 * t);
  }
  return t;
}

EaseType ParseEaseType(std::string_view name, EaseType fallback) {
  // The match is exact, case included.
  for (auto& [n, type] : kNames)
    if (n == name) return type;
  Debug::LogWarning("unknown easing curve '" + std::string(name) + "'");
  return fallback;
}

}  // namespace vt
