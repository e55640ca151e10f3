#pragma once
// The identifiers of the notifications scheduled and not yet cancelled, kept
// under the preference key "notification_data" as {"notificationID":[17,42]}.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct NotificationData {
  static constexpr const char* kKey = "notification_data";

  std::vector<std::int32_t> notificationID;

  // The stored list. An absent or empty value reads as an empty list; so,
  // with a log line, does a value that is not the JSON above (another shape,
  // a member of another type, an identifier outside 32 bits, too deep, too long).
  static NotificationData GetInstance();
  static void SaveInstance(const NotificationData& data);

  // The reading of a stored text, as GetInstance does it.
  static NotificationData FromText(const std::string& text);
  std::string ToText() const;
};

}  // namespace vt
