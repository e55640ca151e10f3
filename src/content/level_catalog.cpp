/*
 * Answers questions about a level from its number, counted from 1; TrackFile formats any number,
 * even one without a level.
 */
#include "content/level_catalog.h"

#include <cstdio>

namespace vt::content {

float LevelTimeLimit(int level) {
  if (level < 1 || level > kLevelCount) return 0;
  return kLevelTimeLimits[static_cast<size_t>(level - 1)];
}

int SkyGroup(int level) { return level < 1 ? 0 : (level - 1) % 3; }

std::string TrackFile(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "tracks/level_%02d.json", level);
  return buf;
}

}  // namespace vt::content
