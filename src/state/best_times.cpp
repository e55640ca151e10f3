/*
 * Keeps the fastest finish of each level in the preferences and formats times for display. Record
 * compares against what Get returns, so a stored time that Get refuses counts as absent and the
 * next valid finish replaces it. Levels outside 1 to 99 are neither read nor written.
 */
#include "state/best_times.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/prefs/player_prefs.h"

namespace vt {

namespace {

bool ValidLevel(int level) { return level >= 1 && level <= 99; }

}  // namespace

std::string BestTimes::TimeKey(int level) { return "BestTime" + std::to_string(level); }
std::string BestTimes::DateKey(int level) { return "BestTimeDate" + std::to_string(level); }

std::optional<BestTime> BestTimes::Get(int level) {
  if (!ValidLevel(level) || !PlayerPrefs::HasKey(TimeKey(level))) return std::nullopt;
  int ms = PlayerPrefs::GetInt(TimeKey(level));
  if (ms <= 0 || ms > kMaxMilliseconds) return std::nullopt;
  return BestTime{ms, PlayerPrefs::GetString(DateKey(level))};
}

bool BestTimes::Record(int level, double seconds, const std::string& date) {
  // NaN would pass the range check below, since its comparisons are all false, and then reach the
  // cast to int.
  if (!ValidLevel(level) || !std::isfinite(seconds)) return false;
  const double ms = std::round(seconds * 1000);
  // Checked after rounding and before the cast: 0.0004 s rounds to 0 and is refused, and a huge
  // value never reaches int.
  if (ms <= 0 || ms > kMaxMilliseconds) return false;
  const int time = static_cast<int>(ms);
  if (auto best = Get(level); best && best->milliseconds <= time) return false;
  PlayerPrefs::SetInt(TimeKey(level), time);
  PlayerPrefs::SetString(DateKey(level), date.empty() ? Today() : date);
  return true;
}

std::string BestTimes::Text(int milliseconds) {
  // Negative input shows as "00:00"; the longest time kept, 3600000, shows as "60:00".
  int s = std::max(0, milliseconds) / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  return buf;
}

std::string BestTimes::Today() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

}  // namespace vt
