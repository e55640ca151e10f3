/*
 * Reads the list as all or nothing. `why` doubles as the error flag: the parser or a later check
 * fills it, and a single place at the end logs it and drops the entries read so far.
 */
#include "startup/more_app_object.h"

#include "platform/core/log.h"
#include "startup/json_text.h"

namespace vt {

namespace {

// A list of a publisher's games: a few dozen entries of short texts.
constexpr startup::JsonLimits kLimits{1 << 20, 4};
constexpr std::size_t kMaxEntries = 500;

}  // namespace

std::vector<MoreAppObject> ParseMoreApps(const std::string& text) {
  std::string why;
  std::optional<nlohmann::json> doc = startup::ParseJsonText(text, kLimits, why);
  if (doc && !doc->is_array()) why = "not an array";
  if (doc && doc->is_array() && doc->size() > kMaxEntries)
    why = std::to_string(doc->size()) + " entries, more than " + std::to_string(kMaxEntries);
  std::vector<MoreAppObject> list;
  // An empty `why` also means that doc holds an array, because ParseJsonText gives a reason with
  // each failure; the dereference below relies on it.
  if (why.empty()) {
    for (const auto& item : *doc) {
      if (!item.is_object()) {
        why = "an entry is not an object";
        break;
      }
      MoreAppObject app;
      for (auto [key, field] : {std::pair{"icon", &app.icon}, std::pair{"name", &app.name}, std::pair{"id", &app.id},
                                std::pair{"package_name", &app.package_name}, std::pair{"url", &app.url}}) {
        auto it = item.find(key);
        // A missing member keeps its empty text, but one present as null is not a string and
        // rejects the whole list.
        if (it == item.end()) continue;
        if (!it->is_string()) {
          why = std::string("\"") + key + "\" of an entry is not text";
          break;
        }
        *field = it->get<std::string>();
      }
      // The break above leaves only the member loop; this one stops before a half-read entry is
      // added.
      if (!why.empty()) break;
      list.push_back(std::move(app));
    }
  }
  if (!why.empty()) {
    Debug::LogWarning("More apps: the list cannot be read (" + why + "); it stays empty");
    list.clear();
  }
  return list;
}

}  // namespace vt
