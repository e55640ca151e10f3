#pragma once
// The road's centreline, sampled every kStep metres: position (the road
// surface), heading and the segment each sample lies on. Distances along the
// road ("s") start at 0 at the world origin.
#include <string>
#include <vector>

#include "content/track_data.h"
#include "platform/core/math.h"

namespace vt::content {

struct RoadSample {
  float s = 0;
  Vec3 position{0};   // centre of the road surface
  float heading = 0;  // yaw, degrees (0 = +Z, 90 = +X)
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};  // horizontal
  int segment = 0;
};

struct RoadPoint {
  int index = 0;       // the sample before the point
  float s = 0;         // distance along the road
  float distance = 0;  // horizontal distance from the centreline
  float lateral = 0;   // signed: + on the right of the road
  float height = 0;    // the road surface's height there
};

class RoadPath {
 public:
  static constexpr float kStep = 2;
  // Grades are smoothed over this distance, so the road has no kinks.
  static constexpr float kGradeSmoothing = 40;

  explicit RoadPath(const TrackData& track);

  float length() const { return length_; }
  const std::vector<RoadSample>& samples() const { return samples_; }
  // The centreline at s (clamped to the road), interpolated.
  RoadSample At(float s) const;
  // A point at s, `lateral` metres to the right of the centre, on the surface.
  Vec3 PointAt(float s, float lateral) const;
  // A rotation facing along the road at s (reverse: against it).
  Quat RotationAt(float s, bool reverse = false) const;
  // The nearest centreline point to (x, z), by horizontal distance: the
  // nearest of every kCoarse-th sample, then the exact foot on the segments
  // around it. Within kReach of the road's bounds the samples that can be
  // nearest are looked up by grid cell (the grid is built on first use).
  RoadPoint Nearest(float x, float z) const;
  // The horizontal bounds of the centreline.
  Vec2 minXZ() const { return min_; }
  Vec2 maxXZ() const { return max_; }
  // Steepest grade (rise over run) anywhere on the road.
  float maxGrade() const { return maxGrade_; }

 private:
  static constexpr int kCoarse = 5;
  static constexpr float kCell = 40;    // metres, a side of a grid cell
  static constexpr int kBlock = 4;      // cells along a side of a block, as the grid is built
  static constexpr float kReach = 250;  // metres beyond the road's bounds the grid covers

  RoadPoint Refine(int around, float x, float z) const;
  void BuildGrid() const;

  std::vector<RoadSample> samples_;
  // The samples' horizontal positions; and for the nearest-point search each
  // segment to the next sample as columns (start, run, squared length of at
  // least 1e-9), padded by a few entries so that four can always be read.
  std::vector<Vec2> xz_;
  std::vector<float> segX_, segZ_, runX_, runZ_, runLength2_;
  // For each grid cell (row-major), the coarse samples that can be the
  // nearest to some point in it, ascending: cellStart_[c] to cellStart_[c + 1]
  // in cellSamples_.
  mutable int cellsX_ = 0, cellsZ_ = 0;
  mutable Vec2 gridMin_{0};
  // Each list is padded to whole fours; cellX_ and cellZ_ hold the
  // candidates' positions beside it (kFar for the padding).
  static constexpr float kFar = 1e18f;
  mutable std::vector<int> cellStart_, cellSamples_;
  mutable std::vector<float> cellX_, cellZ_;
  float length_ = 0;
  Vec2 min_{0}, max_{0};
  float maxGrade_ = 0;
};

// The check a track passes once before anything is built from it: every
// centreline point finite and within the world's bounds, a road and a race
// of at least a set length, and a road that never comes back across itself
// (the terrain is one height field, so it cannot carry a crossing). False,
// with `error` saying what is wrong, otherwise.
inline constexpr float kWorldHalfExtent = 8000;  // metres from the origin, on every axis
inline constexpr float kMinRoadLength = 200;
inline constexpr float kMinRaceDistance = 100;
bool CheckRoadShape(const TrackData& track, const RoadPath& path, std::string& error);

}  // namespace vt::content
