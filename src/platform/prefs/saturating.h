#pragma once
// 32-bit arithmetic for stored counters and balances: a result past the range
// of int32 stops at the nearest limit instead of wrapping.
#include <cstdint>
#include <limits>

namespace vt {

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  std::int32_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

constexpr std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
  std::int32_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

}  // namespace vt
