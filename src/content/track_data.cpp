/*
 * Reads a JSON track into a TrackData while checking it, and makes the plain straight track used
 * when that fails. ParseTrack works through a local copy: the road first, because its summed
 * length bounds the start, finish and placements, then the looks, the race points and the
 * placement lists, and last a shape check on a path built from the result. A fault in the road's
 * essentials, the start or the finish ends the parse with an error. Lesser faults cost a single
 * value or entry, and the caller's track is replaced only on success.
 */
#include "content/track_data.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "content/level_catalog.h"
#include "content/look_parse.h"
#include "content/road_path.h"

namespace vt::content {

using nlohmann::json;

float TrackData::roadLength() const {
  float l = 0;
  for (const auto& s : segments) l += s.length;
  return l;
}

namespace {

// Far beyond any level; a bound on what a file can make us build.
constexpr float kMaxRoadLength = 8000;
// Going over this refuses the whole track. The length bound is still needed beside it: 400
// segments of 2000 m would make 800 km.
constexpr size_t kMaxSegments = 400;
// Applies to each list separately; the surplus is dropped and the track stays usable.
constexpr size_t kMaxPlacements = 200;

// What a real track can have (the file format in track_data.h lists them).
constexpr Range kSeed{0, 1e9f};
// Unlike the lanes, a width outside this range refuses the track instead of taking a default.
constexpr Range kWidth{6, 30};
constexpr Range kLanes{1, 6};
constexpr Range kSegmentLength{5, 2000};
constexpr Range kTurn{-180, 180};
constexpr Range kClimb{-150, 150};
// An arc's length is its angle in radians times its radius, so a 90 degree turn needs 1.571 * 20 =
// 31.4 m: a 30 m segment is too short for it, a 32 m one is enough.
constexpr float kMinTurnRadius = 20;  // a bus's hairpin
constexpr float kMaxGrade = 0.25f;    // climb over length
constexpr Range kDropDepth{6, 200};
constexpr Range kHillHeight{0, 200};
constexpr Range kHillScale{20, 5000};
constexpr Range kMargin{40, 400};
// The top equals TerrainLook's default, so a file may spell that default out.
constexpr Range kPeakHeight{0, 1e9f};
constexpr Range kDensity{0, 4};
constexpr Range kAhead{30, 400};
constexpr Range kCarSpeed{1, 40};
constexpr Range kSignalPhase{1, 120};
constexpr Range kOffset{-20, 20};

// Names an entry for messages: list "signals" and index 2 give "signals[2]".
std::string Entry(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// A missing key quietly means None, while a key with any other content than the four words, even
// null, also warns. The contains test must come first, since indexing a const json with an absent
// key is undefined.
Side ParseSide(const json& j, const char* key, std::vector<std::string>& warnings) {
  if (!j.contains(key)) return Side::None;
  const json& v = j[key];
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s == "left") return Side::Left;
    if (s == "right") return Side::Right;
    if (s == "both") return Side::Both;
    if (s == "none") return Side::None;
  }
  warnings.push_back(std::string("\"") + key + "\" must be \"left\", \"right\", \"both\" or \"none\"");
  return Side::None;
}

// A placement given as a number or as an object with "at".
bool PlacementAt(const json& j, double& at) {
  if (j.is_number()) {
    at = j.get<double>();
    return true;
  }
  if (j.is_object() && j.contains("at") && j["at"].is_number()) {
    at = j["at"].get<double>();
    return true;
  }
  // `at` keeps the caller's value here, so it must not be used after a false return.
  return false;
}

// T needs an `at` member and usable defaults for its other fields, since each item starts as T{}
// and `fill` overwrites only what it reads. Items keep the file's order, without sorting or
// removing duplicates. A missing list is no fault and leaves `out` as it was.
template <class T, class F>
void ReadPlacements(const json& doc, const char* key, float length, std::vector<T>& out,
                    std::vector<std::string>& warnings, F&& fill) {
  // fill(entry object, item, entry name)
  if (!doc.contains(key)) return;
  if (!doc[key].is_array()) {
    warnings.push_back(std::string("\"") + key + "\" is not a list; ignored");
    return;
  }
  for (size_t i = 0; i < doc[key].size(); ++i) {
    const json& e = doc[key][i];
    // Counts accepted items, so entries dropped below do not use up the allowance.
    if (out.size() >= kMaxPlacements) {
      warnings.push_back(std::string("more than ") + std::to_string(kMaxPlacements) + " entries in \"" + key +
                         "\"; the rest are ignored");
      break;
    }
    T item{};
    double at = 0;
    // The finite test matters because a NaN would pass the range test that follows: both of its
    // comparisons would be false.
    if (!PlacementAt(e, at) || !std::isfinite(at)) {
      warnings.push_back(Entry(key, i) + " has no distance; ignored");
      continue;
    }
    // Both ends count as on the road: 0 and exactly `length` are kept.
    if (at < 0 || at > length) {
      warnings.push_back(Entry(key, i) + " at " + NumText(at) + " lies off the road; ignored");
      continue;
    }
    item.at = static_cast<float>(at);
    // A bare number has no fields to read, so 150 becomes an item at 150 m with T's defaults.
    if (e.is_object()) fill(e, item, Entry(key, i));
    out.push_back(item);
  }
}

}  // namespace

bool ParseTrack(const std::string& text, TrackData& out, std::string& error, std::vector<std::string>& warnings) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not a JSON document";
    return false;
  }
  if (!doc.is_object()) {
    error = "the document is not a JSON object";
    return false;
  }
  // Everything is gathered here; `out` is read for its level alone until the final move. After a
  // failure the caller's track is unchanged, though `warnings` may have grown.
  TrackData t;
  t.level = out.level;
  t.name = Str(doc, "name", "");
  t.seed = static_cast<unsigned>(NumIn(doc, "seed", 1.f, kSeed, "", warnings));

  if (!doc.contains("road") || !doc["road"].is_object()) {
    error = "no \"road\" object";
    return false;
  }
  const json& road = doc["road"];
  if (road.contains("width")) {
    // Anything but a number becomes NaN, and the negated test below catches it because comparisons
    // with NaN are false. Written as w < lo || w > hi, the test would let it through.
    double w = road["width"].is_number() ? road["width"].get<double>() : NAN;
    if (!(w >= kWidth.lo && w <= kWidth.hi)) {
      error = OutOfRange("road", "width", w, kWidth);
      return false;
    }
    t.roadWidth = static_cast<float>(w);
  }
  // Checked before the conversion to int: a float beyond int's range does not convert.
  t.lanes = static_cast<int>(NumIn(road, "lanes", 2.f, kLanes, "road", warnings));
  if (!road.contains("segments") || !road["segments"].is_array() || road["segments"].empty()) {
    error = "the road has no segments";
    return false;
  }
  const json& segments = road["segments"];
  if (segments.size() > kMaxSegments) {
    error = "the road has " + std::to_string(segments.size()) + " segments, more than " + std::to_string(kMaxSegments);
    return false;
  }
  // Summed in double so that rounding does not build up over hundreds of segments.
  double total = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const json& s = segments[i];
    std::string entry = Entry("road.segments", i);
    if (!s.is_object() || !s.contains("length") || !s["length"].is_number()) {
      error = entry + " has no length";
      return false;
    }
    double len = s["length"].get<double>();
    if (!(len >= kSegmentLength.lo && len <= kSegmentLength.hi)) {
      error = OutOfRange(entry, "length", len, kSegmentLength);
      return false;
    }
    RoadSegment seg;
    seg.length = static_cast<float>(len);
    total += len;
    // The range alone is not enough, as the same turn may suit a long segment and not a short one;
    // hence the second check against the length.
    seg.turn = NumIn(s, "turn", 0.f, kTurn, entry, warnings);
    // A tighter bend than a bus can take coils the road onto itself.
    if (glm::radians(std::fabs(seg.turn)) * kMinTurnRadius > seg.length) {
      warnings.push_back(entry + " \"turn\" = " + NumText(seg.turn) + " over " + NumText(seg.length) +
                         " m bends tighter than a " + NumText(kMinTurnRadius) + " m radius; using the default");
      seg.turn = 0;
    }
    // The allowed climb also grows with the length: 100 m of road may rise or fall by 25 m at
    // most, whatever the wider range permits.
    seg.climb = NumIn(s, "climb", 0.f, kClimb, entry, warnings);
    if (std::fabs(seg.climb) > kMaxGrade * seg.length) {
      warnings.push_back(entry + " \"climb\" = " + NumText(seg.climb) + " over " + NumText(seg.length) +
                         " m is steeper than a grade of " + NumText(kMaxGrade) + "; using the default");
      seg.climb = 0;
    }
    seg.drop = ParseSide(s, "drop", warnings);
    seg.dropDepth = NumIn(s, "dropDepth", 25.f, kDropDepth, entry, warnings);
    seg.rail = ParseSide(s, "rail", warnings);
    t.segments.push_back(seg);
  }
  if (total > kMaxRoadLength) {
    error = "the road is " + NumText(total) + " m long, more than " + NumText(kMaxRoadLength) + " m";
    return false;
  }
  // From here on this is the road's end for the start, finish, end section and placements.
  const float length = static_cast<float>(total);

  // Without this object the struct's defaults stand. Each field passes its present value as the
  // default, so the defaults live in one place, TerrainLook; the look and scenery below work the
  // same way.
  if (doc.contains("terrain") && doc["terrain"].is_object()) {
    const json& j = doc["terrain"];
    t.terrain.hillHeight = NumIn(j, "hillHeight", t.terrain.hillHeight, kHillHeight, "terrain", warnings);
    t.terrain.hillScale = NumIn(j, "hillScale", t.terrain.hillScale, kHillScale, "terrain", warnings);
    t.terrain.margin = NumIn(j, "margin", t.terrain.margin, kMargin, "terrain", warnings);
    t.terrain.grass = ColorOf(j, "grass", t.terrain.grass, warnings);
    t.terrain.rock = ColorOf(j, "rock", t.terrain.rock, warnings);
    t.terrain.verge = ColorOf(j, "verge", t.terrain.verge, warnings);
    t.terrain.peak = ColorOf(j, "peak", t.terrain.peak, warnings);
    t.terrain.peakHeight = NumIn(j, "peakHeight", t.terrain.peakHeight, kPeakHeight, "terrain", warnings);
  }
  if (doc.contains("look") && doc["look"].is_object()) {
    const json& j = doc["look"];
    t.look.asphalt = ColorOf(j, "asphalt", t.look.asphalt, warnings);
    t.look.lines = ColorOf(j, "lines", t.look.lines, warnings);
    t.look.centre = ColorOf(j, "centre", t.look.centre, warnings);
    t.look.rail = ColorOf(j, "rail", t.look.rail, warnings);
  }
  if (doc.contains("scenery") && doc["scenery"].is_object()) {
    const json& j = doc["scenery"];
    t.scenery.trees = NumIn(j, "trees", t.scenery.trees, kDensity, "scenery", warnings);
    t.scenery.rocks = NumIn(j, "rocks", t.scenery.rocks, kDensity, "scenery", warnings);
    t.scenery.houses = NumIn(j, "houses", t.scenery.houses, kDensity, "scenery", warnings);
    t.scenery.leaf = ColorsOf(j, "leaf", t.scenery.leaf, warnings);
    t.scenery.trunk = ColorOf(j, "trunk", t.scenery.trunk, warnings);
    t.scenery.rock = ColorOf(j, "rock", t.scenery.rock, warnings);
    t.scenery.walls = ColorsOf(j, "walls", t.scenery.walls, warnings);
    t.scenery.roofs = ColorsOf(j, "roofs", t.scenery.roofs, warnings);
  }

  t.start = Num(doc, "start", 12.f, warnings);
  // The default finish needs a road of some length: with the start at 12 m it must lie beyond 62
  // m, so a road of 102 m or less is refused unless the file gives its own finish.
  t.finish = Num(doc, "finish", length - 40, warnings);
  if (!(t.start >= 4 && t.start < length)) {
    error = "the start is off the road";
    return false;
  }
  // With the start at 12 m on a 300 m road, a finish is accepted above 62 m and up to 290 m.
  if (!(t.finish > t.start + 50 && t.finish <= length - 10)) {
    error = "the finish must lie past the start and at least 10 m before the road's end";
    return false;
  }
  // Read after the start and finish have passed, since both shape its default: a start of 12 and a
  // finish of 812 give 12 + 800 * 0.75 = 612. Its upper limit is the road's end, not the finish.
  t.endSection = NumIn(doc, "endSection", t.start + (t.finish - t.start) * 0.75f, {t.start, length}, "", warnings);

  ReadPlacements<ScriptedCarSpec>(doc, "aiCarTriggers", length, t.aiCarTriggers, warnings,
                                  [&](const json& e, ScriptedCarSpec& c, const std::string& entry) {
                                    c.ahead = NumIn(e, "ahead", c.ahead, kAhead, entry, warnings);
                                    c.speed = NumIn(e, "speed", c.speed, kCarSpeed, entry, warnings);
                                  });
  ReadPlacements<TrafficSpawnSpec>(doc, "traffic", length, t.traffic, warnings,
                                   [&](const json& e, TrafficSpawnSpec& c, const std::string&) {
                                     // Only a JSON boolean sets this; a 1 or a "true" in quotes
                                     // leaves it false.
                                     if (e.contains("end") && e["end"].is_boolean()) c.end = e["end"].get<bool>();
                                   });
  ReadPlacements<SignalSpec>(doc, "signals", length, t.signals, warnings,
                             [&](const json& e, SignalSpec& c, const std::string& entry) {
                               c.red = NumIn(e, "red", c.red, kSignalPhase, entry, warnings);
                               c.green = NumIn(e, "green", c.green, kSignalPhase, entry, warnings);
                             });
  ReadPlacements<ObstacleSpec>(doc, "obstacles", length, t.obstacles, warnings,
                               [&](const json& e, ObstacleSpec& c, const std::string& entry) {
                                 c.offset = NumIn(e, "offset", c.offset, kOffset, entry, warnings);
                               });
  // Boosters are plain floats without an `at` member, so ReadPlacements cannot fill them. An entry
  // may still be a number or an object with "at".
  if (doc.contains("boosters")) {
    if (doc["boosters"].is_array()) {
      for (const json& e : doc["boosters"]) {
        if (t.boosters.size() >= kMaxPlacements) break;
        double at = 0;
        // No finite test is needed here: a NaN fails at >= 0 and lands in the warning.
        if (PlacementAt(e, at) && at >= 0 && at <= length)
          t.boosters.push_back(static_cast<float>(at));
        else
          warnings.push_back("a booster has no distance on the road; ignored");
      }
    } else {
      warnings.push_back("\"boosters\" is not a list; ignored");
    }
  }
  // Built just for this check, once the segments and width are in; BuildTrack makes its own path
  // from the finished track.
  RoadPath path(t);
  if (!CheckRoadShape(t, path, error)) return false;
  out = std::move(t);
  return true;
}

// This track does not go through ParseTrack, so its numbers must keep the same rules by
// themselves. A limit of 120 s gives a finish at 600 m on a 660 m road, with the end section from
// 12 + 588 * 0.75 = 453 m.
TrackData FallbackTrack(int level) {
  TrackData t;
  t.level = level;
  t.name = "Fallback straight";
  // A zero or negative level gets seed 1, as a negative one would wrap to a huge unsigned value.
  t.seed = static_cast<unsigned>(level > 0 ? level : 1);
  float limit = LevelTimeLimit(level);
  // A level without a positive time limit is sized as if it had 120 s.
  if (limit <= 0) limit = 120;
  // Short enough for the slowest bus with the clock to spare.
  float length = std::max(300.f, 5.f * limit);
  // The road runs 60 m past the finish, well over the 10 m ParseTrack asks for. Limits under 60 s
  // all get the 300 m minimum.
  t.segments.push_back({length + 60, 0, 0, Side::None, 25, Side::None});
  t.terrain.hillHeight = 12;
  t.scenery.houses = 0;
  t.start = 12;
  t.finish = length;
  t.endSection = t.start + (t.finish - t.start) * 0.75f;
  return t;
}

}  // namespace vt::content
