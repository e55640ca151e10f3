/*
 * Turns the JSON text of the vehicle tables into lists of specs that the templates are built from.
 * Each Load function reads its file, passes the text to the matching Parse function and then
 * repairs the result: the player's list gets a fixed length, the other two at least one entry.
 * Both parsers go through ReadEntries, which walks the list and gathers warnings, and ReadLook,
 * which fills in the appearance over a set of defaults.
 */
#include "content/vehicle_tables.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "content/assets.h"
#include "content/look_parse.h"
#include "platform/core/log.h"

namespace vt::content {

using nlohmann::json;

namespace {

void LogWarnings(const std::string& source, const std::vector<std::string>& warnings) {
  for (const auto& w : warnings) Debug::LogWarning("vehicles " + source + ": " + w);
}

// What a real vehicle can have (vehicle_tables.h lists them).
constexpr Range kTopSpeed{20, 250};
constexpr Range kBusMass{1000, 40000};
constexpr Range kTorque{200, 6000};
constexpr Range kTrafficMass{500, 20000};
constexpr Range kCenterOfMassY{0, 2};
constexpr Range kClearance{0.2f, 1};
constexpr Range kWheelRadius{0.25f, 0.9f};
// Indexed in step with kSizeNames and with the "size" array of an entry, so the three must keep
// the same order.
constexpr Range kSize[3] = {{1.2f, 3}, {1.2f, 4.6f}, {3, 15}};
constexpr const char* kSizeNames[3] = {"size[0] (width)", "size[1] (height)", "size[2] (length)"};
// A race builds a template of every entry; far more than any table needs.
constexpr size_t kMaxEntries = 32;

// Works on a copy of `def`, so a missing or rejected size leaves the default in place. The caller
// chooses the defaults, which is how buses and traffic differ.
VehicleLook ReadLook(const json& e, const VehicleLook& def, const std::string& entry,
                     std::vector<std::string>& warnings) {
  VehicleLook look = def;
  look.style = Str(e, "style", look.style);
  if (e.contains("size")) {
    const json& s = e["size"];
    // The types are checked first because get<double>() throws on a value such as a string.
    if (s.is_array() && s.size() == 3 && s[0].is_number() && s[1].is_number() && s[2].is_number()) {
      bool ok = true;
      // The size is taken whole or not at all, and the loop stops at the first bad side. With
      // [2.5, 5, 10] the height 5 is above 4.6, so one warning is added and the width and length
      // are dropped too.
      for (size_t k = 0; k < 3 && ok; ++k) {
        double v = s[k].get<double>();
        // Negated so that a NaN, which fails both comparisons, would count as out of range.
        if (!(v >= kSize[k].lo && v <= kSize[k].hi)) {
          warnings.push_back(OutOfRange(entry, kSizeNames[k], v, kSize[k]) + "; using the default size");
          ok = false;
        }
      }
      if (ok) look.size = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
    } else {
      warnings.push_back(entry + " \"size\" must be [width, height, length]");
    }
  }
  look.clearance = NumIn(e, "clearance", look.clearance, kClearance, entry, warnings);
  look.wheelRadius = NumIn(e, "wheelRadius", look.wheelRadius, kWheelRadius, entry, warnings);
  look.body = ColorOf(e, "body", look.body, warnings);
  look.stripe = ColorOf(e, "stripe", look.stripe, warnings);
  look.roof = ColorOf(e, "roof", look.roof, warnings);
  look.windows = ColorOf(e, "windows", look.windows, warnings);
  return look;
}

// Returns a pointer into `doc`, usable only while `doc` lives, or null when there is no such list.
// The key is tested before the const operator[], which must not be used with a missing key. An
// empty array is still a list.
const json* Entries(const json& doc, const char* key) {
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array()) return nullptr;
  return &doc[key];
}

// `index` counts from 0 while the name counts from 1: index 0 is "Bus 1" at 80 km/h, index 10 is
// "Bus 11" at 130. The other values are BusSpec's defaults.
BusSpec PlainBus(int index) {
  BusSpec b;
  b.name = "Bus " + std::to_string(index + 1);
  b.topSpeed = 80.f + 5.f * static_cast<float>(index);
  return b;
}

}  // namespace

namespace {

// Calls `read` with every object of the list `key` of a vehicle table (at
// most kMaxEntries), and logs the entries it skips and the values `read`
// could not use.
template <class F>
void ReadEntries(const std::string& text, const std::string& source, const std::string& key, F&& read) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw. `doc`
  // must stay alive for the whole loop, as `list` points into it.
  json doc = json::parse(text, nullptr, false);
  const json* list = doc.is_discarded() ? nullptr : Entries(doc, key.c_str());
  if (!list) {
    Debug::LogError("vehicles " + source + ": not a table with a \"" + key + "\" list");
    return;
  }
  std::vector<std::string> warnings;
  for (size_t i = 0; i < list->size(); ++i) {
    // Position in the file, counted from 0; it runs ahead of the caller's output once an entry has
    // been skipped.
    std::string entry = key + "[" + std::to_string(i) + "]";
    // The limit is on positions, so skipped entries count towards it. With 33 entries, indices 0
    // to 31 are visited and index 32 adds a single warning and ends the loop.
    if (i >= kMaxEntries) {
      warnings.push_back(std::to_string(list->size()) + " entries, more than " + std::to_string(kMaxEntries) +
                         "; the rest are ignored");
      break;
    }
    const json& e = (*list)[i];
    if (!e.is_object()) {
      warnings.push_back(entry + " is not an object; skipped");
      continue;
    }
    read(e, entry, warnings);
  }
  LogWarnings(source, warnings);
}

}  // namespace

// Returns an empty list when the text has no usable "buses" list; the Load functions then supply
// plain buses.
std::vector<BusSpec> ParseBusTable(const std::string& text, const std::string& source) {
  std::vector<BusSpec> out;
  ReadEntries(text, source, "buses",
              [&out](const json& e, const std::string& entry, std::vector<std::string>& warnings) {
                // Defaults follow the number of buses accepted so far, not the position in the
                // file. If entry 0 is skipped, entry 1 still starts out as "Bus 1" at 80 km/h.
                BusSpec b = PlainBus(static_cast<int>(out.size()));
                b.name = Str(e, "name", b.name);
                b.topSpeed = NumIn(e, "topSpeed", b.topSpeed, kTopSpeed, entry, warnings);
                b.mass = NumIn(e, "mass", b.mass, kBusMass, entry, warnings);
                b.engineTorque = NumIn(e, "engineTorque", b.engineTorque, kTorque, entry, warnings);
                b.look = ReadLook(e, b.look, entry, warnings);
                out.push_back(b);
              });
  return out;
}

std::vector<TrafficSpec> ParseTrafficTable(const std::string& text, const std::string& source) {
  std::vector<TrafficSpec> out;
  ReadEntries(text, source, "vehicles",
              [&out](const json& e, const std::string& entry, std::vector<std::string>& warnings) {
                TrafficSpec t;
                t.name = Str(e, "name", "Traffic " + std::to_string(out.size() + 1));
                t.mass = NumIn(e, "mass", t.mass, kTrafficMass, entry, warnings);
                t.centerOfMassY = NumIn(e, "centerOfMassY", t.centerOfMassY, kCenterOfMassY, entry, warnings);
                // These defaults replace VehicleLook's own, so an entry that gives no look becomes
                // a van.
                VehicleLook def;
                def.style = "van";
                def.size = {2.1f, 2.6f, 5.5f};
                def.clearance = 0.5f;
                def.wheelRadius = 0.75f;
                t.look = ReadLook(e, def, entry, warnings);
                t.look.wheelRadius = 0.75f;  // what traffic drivers set when they switch the wheels on
                // Needs the finished look: its body colour is the fallback paint.
                t.paints = ColorsOf(e, "paints", {t.look.body}, warnings);
                out.push_back(t);
              });
  return out;
}

namespace {
// Returns an empty string when the file cannot be read; the Load functions then skip parsing, so
// the error is logged only once.
std::string ReadTable(const std::string& relative) {
  std::string path = Assets::Path(relative);
  auto text = Assets::ReadText(path);
  if (!text) {
    Debug::LogError("vehicles " + path + ": cannot be read; using plain vehicles");
    return {};
  }
  return *text;
}
}  // namespace

std::vector<BusSpec> LoadPlayerBuses() {
  const std::string file = "vehicles/buses.json";
  std::string text = ReadTable(file);
  std::vector<BusSpec> buses = text.empty() ? std::vector<BusSpec>{} : ParseBusTable(text, file);
  if (buses.size() != static_cast<size_t>(kPlayerBusCount))
    Debug::LogWarning("vehicles " + file + ": " + std::to_string(buses.size()) + " buses instead of " +
                      std::to_string(kPlayerBusCount) + "; the rest are plain buses");
  // Drops surplus buses from the end, or pads with nameless specs that the loop below recognises
  // by their empty name. With 9 buses read, indices 9 and 10 become "Bus 10" at 125 km/h and "Bus
  // 11" at 130.
  buses.resize(static_cast<size_t>(kPlayerBusCount), BusSpec{});
  for (size_t i = 0; i < buses.size(); ++i)
    if (buses[i].name.empty()) buses[i] = PlainBus(static_cast<int>(i));
  return buses;
}

std::vector<BusSpec> LoadOpponentBuses() {
  const std::string file = "vehicles/opponents.json";
  std::string text = ReadTable(file);
  std::vector<BusSpec> buses = text.empty() ? std::vector<BusSpec>{} : ParseBusTable(text, file);
  // A single "Bus 5" at 100 km/h, so a race has a rival even without a table.
  if (buses.empty()) buses.push_back(PlainBus(4));
  return buses;
}

std::vector<TrafficSpec> LoadTrafficVehicles() {
  const std::string file = "vehicles/traffic.json";
  std::string text = ReadTable(file);
  std::vector<TrafficSpec> list = text.empty() ? std::vector<TrafficSpec>{} : ParseTrafficTable(text, file);
  if (list.empty()) {
    TrafficSpec t;
    t.name = "Van";
    t.look.style = "van";
    t.look.size = {2.1f, 2.6f, 5.5f};
    t.look.wheelRadius = 0.75f;
    // The driver picks from this list, so it must not be empty.
    t.paints = {t.look.body};
    list.push_back(t);
  }
  return list;
}

}  // namespace vt::content
