// The human-like key driver over every level: what a player who steers with
// the arrow keys and reacts 0.2 s late achieves.
#include "key_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vt::test {
namespace {

void Print(const char* what, const KeyRace& r, const nlohmann::ordered_json& j) {
  std::printf("key driver %s level %2d bus %2d seed %2u: %-8s%s clock %6.1f collisions %2d distance %6.0f top %5.1f\n",
              what, j["level"].get<int>(), r.bus, r.seed, j["outcome"].get<std::string>().c_str(),
              r.multiplayer ? (j["is_player_first"].get<bool>() ? " first" : " second") : "", j["clock"].get<float>(),
              j["collisions"].get<int>(), j["distance"].get<float>(), j["top_speed"].get<float>());
}

// KEY_DRIVER_LEVEL=n narrows the runs to one level (with KEY_DRIVER_TRACE=1, to watch it).
bool Wanted(int level) {
  const char* only = std::getenv("KEY_DRIVER_LEVEL");
  return !only || std::atoi(only) == level;
}

TEST(KeyDriverTest, DrivesEveryLevelWithTheFirstAndTheFastestBus) {
  int won[2] = {0, 0};
  bool lostLate = false;
  bool allLevels = true;
  for (int b = 0; b < 2; ++b)
    for (int level = 1; level <= 15; ++level) {
      if (!Wanted(level)) {
        allLevels = false;
        continue;
      }
      const int bus = b == 0 ? 1 : 11;
      KeyRace r{level, false, bus, 1};
      auto j = DriveByKeys(r);
      Print("single", r, j);
      // It gets going and covers the road by keys alone.
      EXPECT_GT(j["distance"].get<float>(), 300) << "level " << level << " bus " << bus;
      EXPECT_GT(j["top_speed"].get<float>(), 40) << "level " << level << " bus " << bus;
      const bool complete = j["outcome"] == "complete";
      won[b] += complete;
      if (bus == 1 && level <= 10) {
        // The early levels are fair to a player on the keys with the first bus.
        EXPECT_TRUE(complete) << "level " << level;
        EXPECT_LT(j["collisions"].get<int>(), 5) << "level " << level;
      }
      if (bus == 1 && level > 10 && !complete) lostLate = true;
    }
  if (!allLevels) return;
  // The later levels are a challenge, and a faster bus is worth buying.
  EXPECT_TRUE(lostLate);
  EXPECT_GT(won[1], won[0]);
}

TEST(KeyDriverTest, RacesTheOpponentOnTwentySeededRaces) {
  int first = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    KeyRace r{1, true, 1, seed};
    auto j = DriveByKeys(r);
    Print("multi", r, j);
    EXPECT_GT(j["distance"].get<float>(), 300) << "seed " << seed;
    first += j["is_player_first"].get<bool>();
  }
  // A fair match: the player on the keys wins between a third and two thirds.
  EXPECT_GE(first, 7);
  EXPECT_LE(first, 13);
}

}  // namespace
}  // namespace vt::test
