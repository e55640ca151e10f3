#pragma once
// The game's fifteen levels: their time limits, sky groups and track files.
#include <array>
#include <string>

namespace vt::content {

inline constexpr int kLevelCount = 15;

// Seconds on the clock at the start of each level (levels 1 to 15).
inline constexpr std::array<float, kLevelCount> kLevelTimeLimits{120, 100, 100, 150, 130, 120, 130, 130,
                                                                 130, 180, 180, 180, 180, 180, 180};

// Limit of a level; 0 for a level that does not exist.
float LevelTimeLimit(int level);
// 0 for levels 1, 4, 7, 10, 13; 1 for 2, 5, 8, 11, 14; 2 for 3, 6, 9, 12, 15.
int SkyGroup(int level);
// The track file of a level, relative to the asset root: "tracks/level_01.json".
std::string TrackFile(int level);

}  // namespace vt::content
