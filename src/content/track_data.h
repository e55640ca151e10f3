#pragma once
// A track as its file describes it: a road centreline made of segments, the
// terrain and scenery around it, and the race's objects placed by distance
// along the road. Built into objects by BuildTrack (track_builder.h).
//
// File format (JSON; lengths in metres, angles in degrees, colours "#rrggbb"):
//   {
//     "name": "...", "seed": 7,
//     "road": {"width": 12, "lanes": 2, "segments": [
//        {"length": 80, "turn": 0, "climb": 0, "drop": "left", "dropDepth": 25, "rail": "right"}, ...]},
//     "terrain": {"hillHeight": 25, "hillScale": 170, "margin": 100,
//                 "grass": "#..", "rock": "#..", "verge": "#..", "peak": "#..", "peakHeight": 60},
//     "look": {"asphalt": "#..", "lines": "#..", "centre": "#..", "rail": "#.."},
//     "scenery": {"trees": 1, "rocks": 0.5, "houses": 0.3, "leaf": ["#.."], "trunk": "#..",
//                 "rock": "#..", "walls": ["#.."], "roofs": ["#.."]},
//     "start": 12, "finish": 800, "endSection": 620,
//     "boosters": [200, 450],
//     "aiCarTriggers": [{"at": 300, "ahead": 140, "speed": 14}],
//     "traffic": [150, {"at": 700, "end": true}],
//     "signals": [{"at": 380, "red": 8, "green": 8}],
//     "obstacles": [{"at": 560, "offset": 4.2}]
//   }
// The road starts at the world origin heading +Z (yaw 0); a positive turn
// bends right. "drop" lowers the land beside the road on that side ("left",
// "right" or "both") into a ravine with a fail zone at its floor; "rail"
// puts a guard rail on that side.
//
// What a real track can have. A value outside its range is logged (file,
// entry, value) and treated as malformed: the default for an optional value,
// the fallback track for "width" and a segment's "length".
//   seed 0..1e9; road.width 6..30; road.lanes 1..6; at most 400 segments
//   and 8000 m of road; a segment's length 5..2000, turn -180..180 and no
//   tighter than a 20 m radius, climb -150..150 and no steeper than a grade
//   of 0.25, dropDepth 6..200; terrain.hillHeight 0..200, hillScale 20..5000,
//   margin 40..400, peakHeight 0..1e9; scenery densities 0..4; start 4 or
//   more and before the road's end; finish at least 50 m past the start and
//   10 m before the end; endSection from the start to the end; at most 200
//   entries per placement list, each on the road; aiCarTriggers ahead
//   30..400, speed 1..40; signals red and green 1..120; obstacles offset
//   -20..20. The road as built must then pass CheckRoadShape (road_path.h).
#include <string>
#include <vector>

#include "platform/ui/color.h"

namespace vt::content {

enum class Side { None = 0, Left = 1, Right = 2, Both = 3 };
inline bool HasSide(Side s, Side which) { return (static_cast<int>(s) & static_cast<int>(which)) != 0; }

struct RoadSegment {
  float length = 0;
  float turn = 0;   // heading change over the segment, degrees, + right
  float climb = 0;  // height change over the segment
  Side drop = Side::None;
  float dropDepth = 25;
  Side rail = Side::None;
};

struct TerrainLook {
  float hillHeight = 20;
  float hillScale = 160;
  float margin = 100;  // land beyond the road's extent on every side
  Color grass = Color::FromRgba8(88, 140, 62);
  Color rock = Color::FromRgba8(122, 112, 100);
  Color verge = Color::FromRgba8(168, 154, 120);
  Color peak = Color::FromRgba8(236, 238, 240);
  float peakHeight = 1e9f;  // above the road's lowest point; snow/peak colour from here
};

struct RoadLook {
  Color asphalt = Color::FromRgba8(60, 60, 64);
  Color lines = Color::FromRgba8(240, 240, 240);
  Color centre = Color::FromRgba8(242, 193, 46);
  Color rail = Color::FromRgba8(200, 200, 204);
};

struct SceneryLook {
  float trees = 1;  // density factors; 1 is a well-wooded valley
  float rocks = 0.5f;
  float houses = 0.3f;
  std::vector<Color> leaf{Color::FromRgba8(47, 107, 42), Color::FromRgba8(61, 125, 51)};
  Color trunk = Color::FromRgba8(107, 74, 43);
  Color rock = Color::FromRgba8(138, 133, 128);
  std::vector<Color> walls{Color::FromRgba8(217, 201, 166)};
  std::vector<Color> roofs{Color::FromRgba8(155, 59, 46)};
};

struct ScriptedCarSpec {
  float at = 0;       // the trigger zone
  float ahead = 140;  // where the car waits, past the zone
  float speed = 14;   // m/s along its path
};

struct TrafficSpawnSpec {
  float at = 0;
  bool end = false;  // on the end section, driving towards the player
};

struct SignalSpec {
  float at = 0;  // the crossing
  float red = 8;
  float green = 8;
};

struct ObstacleSpec {
  float at = 0;
  float offset = 4;  // from the centreline, + right
};

struct TrackData {
  std::string name;
  int level = 0;
  unsigned seed = 1;
  float roadWidth = 12;
  int lanes = 2;
  std::vector<RoadSegment> segments;
  TerrainLook terrain;
  RoadLook look;
  SceneryLook scenery;
  float start = 12;
  float finish = 0;
  float endSection = 0;
  std::vector<float> boosters;
  std::vector<ScriptedCarSpec> aiCarTriggers;
  std::vector<TrafficSpawnSpec> traffic;
  std::vector<SignalSpec> signals;
  std::vector<ObstacleSpec> obstacles;

  float roadLength() const;
};

// Reads a track document. False, with `error` saying what is wrong, when the
// text is not a usable track (not JSON, no road, a segment without a length,
// start or finish off the road). Placements off the road are dropped with a
// line in `warnings`.
bool ParseTrack(const std::string& text, TrackData& out, std::string& error, std::vector<std::string>& warnings);

// A plain straight track for a level whose file is missing or broken: long
// enough for the level's clock, with every object the race looks for.
TrackData FallbackTrack(int level);

}  // namespace vt::content
