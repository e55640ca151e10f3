#include "content/track_data.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "content/level_catalog.h"
#include "content/look_parse.h"

namespace vt::content {

using nlohmann::json;

float TrackData::roadLength() const {
  float l = 0;
  for (const auto& s : segments) l += s.length;
  return l;
}

namespace {

// Far beyond any level; a bound on what a file can make us build.
constexpr float kMaxRoadLength = 20000;
constexpr size_t kMaxSegments = 1000;
constexpr size_t kMaxPlacements = 200;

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
bool PlacementAt(const json& j, float& at) {
  if (j.is_number()) {
    at = j.get<float>();
    return true;
  }
  if (j.is_object() && j.contains("at") && j["at"].is_number()) {
    at = j["at"].get<float>();
    return true;
  }
  return false;
}

template <class T, class F>
void ReadPlacements(const json& doc, const char* key, float length, std::vector<T>& out,
                    std::vector<std::string>& warnings, F&& fill) {
  if (!doc.contains(key)) return;
  if (!doc[key].is_array()) {
    warnings.push_back(std::string("\"") + key + "\" is not a list; ignored");
    return;
  }
  for (const json& e : doc[key]) {
    if (out.size() >= kMaxPlacements) {
      warnings.push_back(std::string("more than ") + std::to_string(kMaxPlacements) + " entries in \"" + key +
                         "\"; the rest are ignored");
      break;
    }
    T item{};
    float at = 0;
    if (!PlacementAt(e, at) || !std::isfinite(at)) {
      warnings.push_back(std::string("an entry of \"") + key + "\" has no distance; ignored");
      continue;
    }
    if (at < 0 || at > length) {
      warnings.push_back(std::string("an entry of \"") + key + "\" lies off the road; ignored");
      continue;
    }
    item.at = at;
    if (e.is_object()) fill(e, item);
    out.push_back(item);
  }
}

}  // namespace

bool ParseTrack(const std::string& text, TrackData& out, std::string& error, std::vector<std::string>& warnings) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not a JSON document";
    return false;
  }
  if (!doc.is_object()) {
    error = "the document is not a JSON object";
    return false;
  }
  TrackData t;
  t.level = out.level;
  t.name = Str(doc, "name", "");
  t.seed = static_cast<unsigned>(std::clamp(Num(doc, "seed", 1.f, warnings), 0.f, 1e9f));

  if (!doc.contains("road") || !doc["road"].is_object()) {
    error = "no \"road\" object";
    return false;
  }
  const json& road = doc["road"];
  t.roadWidth = Num(road, "width", 12.f, warnings);
  t.lanes = static_cast<int>(Num(road, "lanes", 2.f, warnings));
  if (!(t.roadWidth >= 6 && t.roadWidth <= 30)) {
    error = "road width must be 6 to 30";
    return false;
  }
  t.lanes = std::clamp(t.lanes, 1, 6);
  if (!road.contains("segments") || !road["segments"].is_array() || road["segments"].empty()) {
    error = "the road has no segments";
    return false;
  }
  for (const json& s : road["segments"]) {
    if (!s.is_object() || !s.contains("length") || !s["length"].is_number()) {
      error = "a road segment has no length";
      return false;
    }
    RoadSegment seg;
    seg.length = s["length"].get<float>();
    if (!(seg.length > 0 && seg.length < 5000)) {
      error = "a road segment's length must be above 0";
      return false;
    }
    seg.turn = Num(s, "turn", 0.f, warnings);
    seg.climb = Num(s, "climb", 0.f, warnings);
    seg.drop = ParseSide(s, "drop", warnings);
    seg.dropDepth = std::clamp(Num(s, "dropDepth", 25.f, warnings), 6.f, 200.f);
    seg.rail = ParseSide(s, "rail", warnings);
    t.segments.push_back(seg);
  }
  float length = t.roadLength();
  if (length > kMaxRoadLength || t.segments.size() > kMaxSegments) {
    error = "the road is longer than " + std::to_string(static_cast<int>(kMaxRoadLength)) + " m or has more than " +
            std::to_string(kMaxSegments) + " segments";
    return false;
  }

  if (doc.contains("terrain") && doc["terrain"].is_object()) {
    const json& j = doc["terrain"];
    t.terrain.hillHeight = std::clamp(Num(j, "hillHeight", t.terrain.hillHeight, warnings), 0.f, 200.f);
    t.terrain.hillScale = std::max(20.f, Num(j, "hillScale", t.terrain.hillScale, warnings));
    t.terrain.margin = std::clamp(Num(j, "margin", t.terrain.margin, warnings), 40.f, 400.f);
    t.terrain.grass = ColorOf(j, "grass", t.terrain.grass, warnings);
    t.terrain.rock = ColorOf(j, "rock", t.terrain.rock, warnings);
    t.terrain.verge = ColorOf(j, "verge", t.terrain.verge, warnings);
    t.terrain.peak = ColorOf(j, "peak", t.terrain.peak, warnings);
    t.terrain.peakHeight = Num(j, "peakHeight", t.terrain.peakHeight, warnings);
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
    t.scenery.trees = std::clamp(Num(j, "trees", t.scenery.trees, warnings), 0.f, 4.f);
    t.scenery.rocks = std::clamp(Num(j, "rocks", t.scenery.rocks, warnings), 0.f, 4.f);
    t.scenery.houses = std::clamp(Num(j, "houses", t.scenery.houses, warnings), 0.f, 4.f);
    t.scenery.leaf = ColorsOf(j, "leaf", t.scenery.leaf, warnings);
    t.scenery.trunk = ColorOf(j, "trunk", t.scenery.trunk, warnings);
    t.scenery.rock = ColorOf(j, "rock", t.scenery.rock, warnings);
    t.scenery.walls = ColorsOf(j, "walls", t.scenery.walls, warnings);
    t.scenery.roofs = ColorsOf(j, "roofs", t.scenery.roofs, warnings);
  }

  t.start = Num(doc, "start", 12.f, warnings);
  t.finish = Num(doc, "finish", length - 40, warnings);
  if (!(t.start >= 4 && t.start < length)) {
    error = "the start is off the road";
    return false;
  }
  if (!(t.finish > t.start + 50 && t.finish <= length - 10)) {
    error = "the finish must lie past the start and at least 10 m before the road's end";
    return false;
  }
  t.endSection = std::clamp(Num(doc, "endSection", t.start + (t.finish - t.start) * 0.75f, warnings), t.start, length);

  ReadPlacements<ScriptedCarSpec>(doc, "aiCarTriggers", length, t.aiCarTriggers, warnings,
                                  [&](const json& e, ScriptedCarSpec& c) {
                                    c.ahead = std::clamp(Num(e, "ahead", c.ahead, warnings), 30.f, 400.f);
                                    c.speed = std::clamp(Num(e, "speed", c.speed, warnings), 1.f, 40.f);
                                  });
  ReadPlacements<TrafficSpawnSpec>(doc, "traffic", length, t.traffic, warnings,
                                   [&](const json& e, TrafficSpawnSpec& c) {
                                     if (e.contains("end") && e["end"].is_boolean()) c.end = e["end"].get<bool>();
                                   });
  ReadPlacements<SignalSpec>(doc, "signals", length, t.signals, warnings, [&](const json& e, SignalSpec& c) {
    c.red = std::clamp(Num(e, "red", c.red, warnings), 1.f, 120.f);
    c.green = std::clamp(Num(e, "green", c.green, warnings), 1.f, 120.f);
  });
  ReadPlacements<ObstacleSpec>(doc, "obstacles", length, t.obstacles, warnings, [&](const json& e, ObstacleSpec& c) {
    c.offset = Num(e, "offset", c.offset, warnings);
  });
  if (doc.contains("boosters")) {
    if (doc["boosters"].is_array()) {
      for (const json& e : doc["boosters"]) {
        if (t.boosters.size() >= kMaxPlacements) break;
        float at = 0;
        if (PlacementAt(e, at) && at >= 0 && at <= length)
          t.boosters.push_back(at);
        else
          warnings.push_back("a booster has no distance on the road; ignored");
      }
    } else {
      warnings.push_back("\"boosters\" is not a list; ignored");
    }
  }
  out = std::move(t);
  return true;
}

TrackData FallbackTrack(int level) {
  TrackData t;
  t.level = level;
  t.name = "Fallback straight";
  t.seed = static_cast<unsigned>(level > 0 ? level : 1);
  float limit = LevelTimeLimit(level);
  if (limit <= 0) limit = 120;
  // Short enough for the slowest bus with the clock to spare.
  float length = std::max(300.f, 5.f * limit);
  t.segments.push_back({length + 60, 0, 0, Side::None, 25, Side::None});
  t.terrain.hillHeight = 12;
  t.scenery.houses = 0;
  t.start = 12;
  t.finish = length;
  t.endSection = t.start + (t.finish - t.start) * 0.75f;
  return t;
}

}  // namespace vt::content
