/*
 * Turns arbitrary bytes into a track, two vehicle tables or a list of skies with the game's own
 * parsers, then holds the result to fixed ranges. A refused track ends its run early, while the
 * tables and skies come back as lists whose members are checked one by one. An accepted track goes
 * a step further: its centreline is built and the samples are checked too.
 */
#include "fuzz/fuzz_entries.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/road_path.h"
#include "content/sky_looks.h"
#include "content/track_data.h"
#include "content/vehicle_tables.h"
#include "fuzz/fuzz_checks.h"

namespace vt::fuzz {

namespace {

// Both ends belong to the range. The finite test matters where a bound is itself computed: if a
// track's length came out infinite, an infinite start would pass the two comparisons alone.
bool In(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

void TrackFile(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  content::TrackData track;
  track.level = 2;
  std::string error;
  std::vector<std::string> warnings;
  if (!content::ParseTrack(Text(data, size), track, error, warnings)) {
    Require(!error.empty(), "a refused track says why");
    return;
  }
  Require(!track.segments.empty() && track.segments.size() <= 400, "segment count");
  Require(In(track.roadWidth, 6, 30) && track.lanes >= 1 && track.lanes <= 6, "road width and lanes");
  for (const auto& s : track.segments) {
    Require(In(s.length, 5, 2000) && In(s.turn, -180, 180) && In(s.climb, -150, 150), "segment values");
    Require(In(s.dropDepth, 6, 200), "drop depth");
  }
  Require(In(track.terrain.hillHeight, 0, 200) && In(track.terrain.hillScale, 20, 5000) &&
              In(track.terrain.margin, 40, 400),
          "terrain values");
  const float length = track.roadLength();
  // The margins imply a shortest road: 4 before the start, 50 to the finish and 10 after it, so an
  // accepted track under 64 long aborts here. On a road of 100 with its start at 4, the finish may
  // lie from 54 to 90.
  Require(In(track.start, 4, length) && In(track.finish, track.start + 50, length - 10), "start and finish");
  for (float b : track.boosters) Require(In(b, 0, length), "booster on the road");
  for (const auto& o : track.obstacles) Require(In(o.at, 0, length) && In(o.offset, -20, 20), "obstacle");
  for (const auto& c : track.aiCarTriggers) Require(In(c.speed, 1, 40) && In(c.ahead, 30, 400), "scripted car");
  for (const auto& sg : track.signals) Require(In(sg.red, 1, 120) && In(sg.green, 1, 120), "signal");
  // What the physics would receive: the built centreline.
  content::RoadPath path(track);
  Require(content::CheckRoadShape(track, path, error), "a parsed track passes the shape check");
  for (const auto& r : path.samples()) {
    const float e = content::kWorldHalfExtent;
    Require(In(r.position.x, -e, e) && In(r.position.y, -e, e) && In(r.position.z, -e, e), "centreline bounded");
  }
}

void VehicleTables(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  const std::string text = Text(data, size);
  auto buses = content::ParseBusTable(text, "fuzz");
  // This is an upper bound only: an empty table passes, and the loop below then has nothing to
  // check.
  Require(buses.size() <= 32, "bus table bounded");
  for (const auto& b : buses) {
    Require(In(b.topSpeed, 20, 250) && In(b.mass, 1000, 40000) && In(b.engineTorque, 200, 6000), "bus values");
    Require(In(b.look.size.x, 1.2f, 3) && In(b.look.size.y, 1.2f, 4.6f) && In(b.look.size.z, 3, 15), "bus size");
    Require(In(b.look.wheelRadius, 0.25f, 0.9f) && In(b.look.clearance, 0.2f, 1), "bus wheels");
  }
  auto traffic = content::ParseTrafficTable(text, "fuzz");
  Require(traffic.size() <= 32, "traffic table bounded");
  for (const auto& t : traffic) {
    Require(In(t.mass, 500, 20000) && In(t.centerOfMassY, 0, 2) && !t.paints.empty(), "traffic values");
    Require(In(t.look.size.x, 1.2f, 3) && In(t.look.size.y, 1.2f, 4.6f) && In(t.look.size.z, 3, 15), "traffic size");
  }
}

void SkyLooks(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  auto skies = content::ParseSkyLooks(Text(data, size), "fuzz");
  for (const auto& s : skies) {
    Require(s != nullptr, "three skies");
    // fogStart is tested first, so it is known to be finite when it becomes the lower bound of
    // fogEnd. Equal values pass.
    Require(In(s->sunIntensity, 0, 8) && In(s->fogStart, 0, 20000) && In(s->fogEnd, s->fogStart, 20000), "sky values");
    const Vec3& d = s->sunDirection;
    Require(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && std::fabs(glm::length(d) - 1) < 1e-3f,
            "sun direction is a unit vector");
  }
}

}  // namespace vt::fuzz
