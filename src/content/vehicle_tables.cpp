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

VehicleLook ReadLook(const json& e, const VehicleLook& def, std::vector<std::string>& warnings) {
  VehicleLook look = def;
  look.style = Str(e, "style", look.style);
  if (e.contains("size")) {
    const json& s = e["size"];
    if (s.is_array() && s.size() == 3 && s[0].is_number() && s[1].is_number() && s[2].is_number())
      look.size = {std::clamp(s[0].get<float>(), 1.2f, 3.f), std::clamp(s[1].get<float>(), 1.2f, 4.6f),
                   std::clamp(s[2].get<float>(), 3.f, 15.f)};
    else
      warnings.push_back("\"size\" must be [width, height, length]");
  }
  look.clearance = std::clamp(Num(e, "clearance", look.clearance, warnings), 0.2f, 1.f);
  look.wheelRadius = std::clamp(Num(e, "wheelRadius", look.wheelRadius, warnings), 0.25f, 0.9f);
  look.body = ColorOf(e, "body", look.body, warnings);
  look.stripe = ColorOf(e, "stripe", look.stripe, warnings);
  look.roof = ColorOf(e, "roof", look.roof, warnings);
  look.windows = ColorOf(e, "windows", look.windows, warnings);
  return look;
}

const json* Entries(const json& doc, const char* key) {
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array()) return nullptr;
  return &doc[key];
}

BusSpec PlainBus(int index) {
  BusSpec b;
  b.name = "Bus " + std::to_string(index + 1);
  b.topSpeed = 80.f + 5.f * static_cast<float>(index);
  return b;
}

}  // namespace

namespace {

// Calls `read` with every object of the list `key` of a vehicle table, and
// logs the entries it skips and the values `read` could not use.
template <class F>
void ReadEntries(const std::string& text, const std::string& source, const std::string& key, F&& read) {
  json doc = json::parse(text, nullptr, false);
  const json* list = doc.is_discarded() ? nullptr : Entries(doc, key.c_str());
  if (!list) {
    Debug::LogError("vehicles " + source + ": not a table with a \"" + key + "\" list");
    return;
  }
  std::vector<std::string> warnings;
  for (const json& e : *list) {
    if (!e.is_object()) {
      warnings.push_back("an entry is not an object; skipped");
      continue;
    }
    read(e, warnings);
  }
  LogWarnings(source, warnings);
}

}  // namespace

std::vector<BusSpec> ParseBusTable(const std::string& text, const std::string& source) {
  std::vector<BusSpec> out;
  ReadEntries(text, source, "buses", [&out](const json& e, std::vector<std::string>& warnings) {
    BusSpec b = PlainBus(static_cast<int>(out.size()));
    b.name = Str(e, "name", b.name);
    b.topSpeed = std::clamp(Num(e, "topSpeed", b.topSpeed, warnings), 20.f, 250.f);
    b.mass = std::clamp(Num(e, "mass", b.mass, warnings), 1000.f, 40000.f);
    b.engineTorque = std::clamp(Num(e, "engineTorque", b.engineTorque, warnings), 200.f, 6000.f);
    b.look = ReadLook(e, b.look, warnings);
    out.push_back(b);
  });
  return out;
}

std::vector<TrafficSpec> ParseTrafficTable(const std::string& text, const std::string& source) {
  std::vector<TrafficSpec> out;
  ReadEntries(text, source, "vehicles", [&out](const json& e, std::vector<std::string>& warnings) {
    TrafficSpec t;
    t.name = Str(e, "name", "Traffic " + std::to_string(out.size() + 1));
    t.mass = std::clamp(Num(e, "mass", t.mass, warnings), 500.f, 20000.f);
    t.centerOfMassY = std::clamp(Num(e, "centerOfMassY", t.centerOfMassY, warnings), 0.f, 2.f);
    VehicleLook def;
    def.style = "van";
    def.size = {2.1f, 2.6f, 5.5f};
    def.clearance = 0.5f;
    def.wheelRadius = 0.75f;
    t.look = ReadLook(e, def, warnings);
    t.look.wheelRadius = 0.75f;  // what traffic drivers set when they switch the wheels on
    t.paints = ColorsOf(e, "paints", {t.look.body}, warnings);
    out.push_back(t);
  });
  return out;
}

namespace {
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
  buses.resize(static_cast<size_t>(kPlayerBusCount), BusSpec{});
  for (size_t i = 0; i < buses.size(); ++i)
    if (buses[i].name.empty()) buses[i] = PlainBus(static_cast<int>(i));
  return buses;
}

std::vector<BusSpec> LoadOpponentBuses() {
  const std::string file = "vehicles/opponents.json";
  std::string text = ReadTable(file);
  std::vector<BusSpec> buses = text.empty() ? std::vector<BusSpec>{} : ParseBusTable(text, file);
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
    t.paints = {t.look.body};
    list.push_back(t);
  }
  return list;
}

}  // namespace vt::content
