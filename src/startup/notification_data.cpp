/*
 * Turns the list of notification identifiers into JSON text and back, and loads and saves it
 * through the preferences. While reading, `why` steers the flow: as long as it is empty the text
 * counts as good, and the first problem found fills it, ends the loop and empties the result. A
 * stored list is therefore read whole or not at all.
 */
#include "startup/notification_data.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "startup/json_text.h"

namespace vt {

namespace {

// Nine identifiers a start; a list this long has not been written by the game.
constexpr startup::JsonLimits kLimits{64 << 10, 2};

}  // namespace

NotificationData NotificationData::FromText(const std::string& text) {
  NotificationData data;
  if (text.empty()) return data;
  std::string why;
  std::optional<nlohmann::json> doc = startup::ParseJsonText(text, kLimits, why);
  if (doc && !doc->is_object()) why = "not an object";
  // `doc` is dereferenced on the strength of `why` alone, so a failed parse has to leave a reason
  // there.
  if (why.empty()) {
    auto list = doc->find("notificationID");
    if (list != doc->end()) {
      if (!list->is_array()) why = "\"notificationID\" is not a list";
      for (size_t i = 0; why.empty() && i < list->size(); ++i) {
        const nlohmann::json& v = (*list)[i];
        // Unsigned values are compared as unsigned, because 2^63 or more read as signed would turn
        // negative and slip under the upper bound. 2147483647 is kept, 2147483648 refused.
        if (!v.is_number_integer()) {
          why = "an identifier is not a whole number";
        } else if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                                          : v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                                v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
          why = "an identifier is outside 32 bits";
        } else {
          data.notificationID.push_back(static_cast<std::int32_t>(v.get<std::int64_t>()));
        }
      }
    }
  }
  if (!why.empty()) {
    Debug::LogWarning(std::string("Notifications: stored \"") + kKey + "\" cannot be read (" + why +
                      "); read as an empty list");
    // Drops what was read before the problem: [17,"x"] has already stored 17 by the time "x" is
    // refused.
    data.notificationID.clear();
  }
  return data;
}

std::string NotificationData::ToText() const { return nlohmann::json{{"notificationID", notificationID}}.dump(); }

NotificationData NotificationData::GetInstance() { return FromText(PlayerPrefs::GetString(kKey, "")); }

void NotificationData::SaveInstance(const NotificationData& data) { PlayerPrefs::SetString(kKey, data.ToText()); }

}  // namespace vt
