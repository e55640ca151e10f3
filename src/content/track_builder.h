#pragma once
// Turns a track into objects under a parent: terrain, road, rails,
// scenery and every placement object of track_objects.h.
#include <string>

#include "content/track_data.h"

namespace vt {
class GameObject;
}

namespace vt::content {

struct TrackBuildInfo {
  float roadLength = 0;
  float raceDistance = 0;   // start to finish along the road
  int renderTriangles = 0;  // every mesh renderer's nearest mesh
  int colliderTriangles = 0;
  int terrainSamples = 0;
  float maxGrade = 0;
};

TrackBuildInfo BuildTrack(const TrackData& track, GameObject& parent);

// Reads and builds a track file. A file that is missing or is not a usable
// track writes one log line naming the file and the fault, and builds
// FallbackTrack(level) instead. `usedFallback` says which happened.
TrackBuildInfo LoadTrack(const std::string& path, int level, GameObject& parent, bool* usedFallback = nullptr);

}  // namespace vt::content
