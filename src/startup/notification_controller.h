#pragma once
// Records when the notifications were first set up, once the remote
// configuration has been read, and holds the push service's identifiers
// from that configuration. No push service is started with them: received
// and opened push messages are only logged.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class NotificationController : public Component {
 public:
  // The preference key of the recorded set-up time.
  static constexpr const char* keyy = "NotificationTime";
  static constexpr const char* kFirstTimeKey = "firstTime";

  static inline Ref<NotificationController> instance;

  // From the configuration's "Notification" element; empty by default.
  std::string pushAppId;
  std::string pushProjectId;

  // The push set-up hook, called each time the configuration reader has
  // handled a menu-ad document: unless there is no push app id and the game
  // category is outside 0 to 7, writes "firstTime" = "false" and
  // "NotificationTime" = the local time, the first time only.
  void InitPush(int gameCategory);

  // A push message arrived, or the player opened one (its additional data,
  // a JSON object, whose "coins" entry is logged as an integer).
  void HandleNotificationReceived(const std::string& message);
  void HandleNotificationOpened(const std::string& additionalData);

  void Awake() override;
  void OnDestroy() override;
};

// The local time in the engine's default text form: "12/25/2026 3:19:55 AM".
std::string LocalDateTimeText();

}  // namespace vt
