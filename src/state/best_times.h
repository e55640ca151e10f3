#pragma once
// The best single-player finish time of each level, with the day it was set,
// in the preference store: "BestTime<n>" (int, milliseconds) and
// "BestTimeDate<n>" (string, "YYYY-MM-DD") for level n. A stored time that is
// not a sane one (0 or less, or past an hour) reads as no best.
#include <optional>
#include <string>

namespace vt {

struct BestTime {
  int milliseconds = 0;
  std::string date;  // "YYYY-MM-DD"
};

class BestTimes {
 public:
  static constexpr int kMaxMilliseconds = 60 * 60 * 1000;

  static std::string TimeKey(int level);
  static std::string DateKey(int level);

  static std::optional<BestTime> Get(int level);
  // Keeps `seconds` as the level's best when there is none yet or it is
  // strictly faster (a tie keeps the old date). True when it became the best.
  // `date` is today's date when empty.
  static bool Record(int level, double seconds, const std::string& date = {});

  // "01:12": minutes and whole seconds (the seconds cut, not rounded).
  static std::string Text(int milliseconds);
  // Today in the local calendar, "YYYY-MM-DD".
  static std::string Today();
};

}  // namespace vt
