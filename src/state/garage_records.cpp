/*
 * Turns the three ownership arrays into the stored JSON text and merges such text back over them.
 * Reading first refuses text that does not parse or is not an object, then merges each array on
 * its own through a helper that logs what it cannot use. The ordered JSON type writes members in
 * insertion order, which the saved format fixes.
 */
#include "state/garage_records.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace vt {

namespace {

using Json = nlohmann::ordered_json;

void LogMalformed(const std::string& what) {
  Debug::LogError("Ownership document \"data_store\" is malformed (" + what +
                  "); the garage keeps its own flags there");
}

// Returns false when the member was not all booleans.
bool ReadFlags(const Json& doc, const char* name, std::vector<bool>& flags) {
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_array()) {
    LogMalformed(std::string("\"") + name + (it == doc.end() ? "\" is missing" : "\" is not an array"));
    return false;
  }
  if (flags.size() > it->size())
    Debug::LogWarning("Ownership document \"data_store\": \"" + std::string(name) + "\" holds " +
                      std::to_string(it->size()) + " flags for " + std::to_string(flags.size()) +
                      " items; the rest keep our flags");
  // The array only grows: flags {true, true, true} merged with a stored [false] become {false,
  // true, true}. Added places start as false, so a non-boolean element there counts as not owned.
  if (flags.size() < it->size()) flags.resize(it->size(), false);
  // Also limits the log to the first bad element, while the loop goes on so that later booleans
  // still land.
  bool whole = true;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& e = (*it)[i];
    if (e.is_boolean()) {
      flags[i] = e.get<bool>();
    } else if (whole) {
      LogMalformed(std::string("\"") + name + "\" element " + std::to_string(i) + " is not true or false");
      whole = false;
    }
  }
  return whole;
}

}  // namespace

std::string ListDataStore::ToJson() const {
  Json doc = Json::object();
  doc["bus"] = bus;
  doc["steeringWheel"] = steeringWheel;
  doc["pedal"] = pedal;
  return doc.dump();
}

bool ListDataStore::FromJsonOverwrite(std::string_view json) {
  if (json.empty()) return true;
  Json doc;
  try {
    doc = Json::parse(json);
  } catch (const Json::exception& e) {
    LogMalformed(e.what());
    return false;
  }
  if (!doc.is_object()) {
    LogMalformed("not a JSON object");
    return false;
  }
  // Read all three even when one fails, so that nothing readable is lost.
  const bool busOk = ReadFlags(doc, "bus", bus);
  const bool wheelOk = ReadFlags(doc, "steeringWheel", steeringWheel);
  const bool pedalOk = ReadFlags(doc, "pedal", pedal);
  return busOk && wheelOk && pedalOk;
}

}  // namespace vt
