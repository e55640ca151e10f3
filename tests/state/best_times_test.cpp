/*
 * Pins down how best times per level are recorded, read back and shown, with PlayerPrefs holding
 * time and date under separate keys. Record rounds seconds to whole milliseconds and stores only a
 * valid time that beats the current one; Get gives nothing when no valid time is stored.
 */
#include "state/best_times.h"

#include <gtest/gtest.h>

#include "platform/prefs/player_prefs.h"
#include "state/state_fixture.h"

namespace vt::test {
namespace {

using BestTimesTest = StateFixture;

TEST_F(BestTimesTest, OnlyAStrictlyFasterFinishBecomesTheBest) {
  struct Step {
    double seconds;
    bool becomesBest;
    int bestMs;
    const char* date;
  };
  // The rows build on one another. In the fourth, 71.9996 s is 71999.6 ms, which rounds to 72000
  // and beats 72400.
  const Step steps[] = {
      {72.4, true, 72400, "2026-01-01"},                                         // the first finish
      {80.0, false, 72400, "2026-01-01"},                                        // slower
      {72.4, false, 72400, "2026-01-01"},                                        // a tie keeps the old date
      {71.9996, true, 72000, "2026-01-04"}, {0, false, 72000, "2026-01-04"},     // not a time
      {-3, false, 72000, "2026-01-04"},     {4000, false, 72000, "2026-01-04"},  // past an hour
  };
  int day = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    // The day moves on for rejected finishes too, so a date overwritten by mistake would show.
    std::string date = "2026-01-0" + std::to_string(day++);
    EXPECT_EQ(BestTimes::Record(3, s.seconds, date), s.becomesBest);
    auto best = BestTimes::Get(3);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->milliseconds, s.bestMs);
    EXPECT_EQ(best->date, s.date);
  }
  // Each level keeps its own.
  EXPECT_FALSE(BestTimes::Get(4));
  EXPECT_TRUE(BestTimes::Record(4, 100, "2026-02-01"));
  EXPECT_EQ(BestTimes::Get(3)->milliseconds, 72000);
  EXPECT_EQ(PlayerPrefs::GetInt("BestTime4"), 100000);
  EXPECT_EQ(PlayerPrefs::GetString("BestTimeDate4"), "2026-02-01");
}

TEST_F(BestTimesTest, AStoredTimeThatIsNoTimeReadsAsNoBestAndIsReplaced) {
  for (int bad : {0, -5, BestTimes::kMaxMilliseconds + 1}) {
    PlayerPrefs::SetInt(BestTimes::TimeKey(2), bad);
    EXPECT_FALSE(BestTimes::Get(2)) << bad;
  }
  PlayerPrefs::SetString(BestTimes::TimeKey(2), "fast");
  EXPECT_FALSE(BestTimes::Get(2));
  // An unreadable stored value does not count as a time to beat, so the first valid finish wins.
  EXPECT_TRUE(BestTimes::Record(2, 95.5));
  EXPECT_EQ(BestTimes::Get(2)->milliseconds, 95500);
  EXPECT_EQ(BestTimes::Get(2)->date.size(), 10u);  // today, YYYY-MM-DD
}

TEST(BestTimesText, MinutesAndWholeSeconds) {
  // Part seconds are cut off, not rounded: 72999 ms is 72 s, hence 01:12.
  EXPECT_EQ(BestTimes::Text(72999), "01:12");
  EXPECT_EQ(BestTimes::Text(5000), "00:05");
  EXPECT_EQ(BestTimes::Text(3599999), "59:59");
}

}  // namespace
}  // namespace vt::test
