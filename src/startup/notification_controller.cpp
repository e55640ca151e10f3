/*
 * Stamps the first push set-up into the preferences and logs what push messages carry. The
 * controller publishes itself through the static `instance` in Awake and withdraws in OnDestroy.
 * The once-only rule of the stamp rests on a stored preference key and not on a member, so it
 * holds across controllers. Neither message handler changes game state; both end in log lines.
 */
#include "startup/notification_controller.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "startup/json_text.h"

namespace vt {

std::string LocalDateTimeText() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  // Hours 0 and 12 both leave remainder 0 and show as 12: 00:05:00 gives "12:05:00 AM", 15:00:00
  // gives "3:00:00 PM".
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12,
                tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

void NotificationController::Awake() { instance = this; }

void NotificationController::OnDestroy() {
  // A newer controller may have taken `instance` over in its Awake, so only the current holder
  // clears it.
  if (instance.get() == this) instance.reset();
}

void NotificationController::InitPush(int gameCategory) {
  if (pushAppId.empty() && (gameCategory < 0 || gameCategory > 7)) return;
  // The key's presence is the mark; its value is not read here.
  if (PlayerPrefs::HasKey(kFirstTimeKey)) return;
  PlayerPrefs::SetString(kFirstTimeKey, "false");
  PlayerPrefs::SetString(keyy, LocalDateTimeText());
}

void NotificationController::HandleNotificationReceived(const std::string& message) {
  Debug::Log("Notification received (" + std::to_string(message.size()) + " bytes)");
}

void NotificationController::HandleNotificationOpened(const std::string& additionalData) {
  std::string why;
  auto doc = startup::ParseJsonText(additionalData, {64 << 10, 8}, why);
  if (!doc || !doc->is_object()) {
    Debug::LogWarning("Notification opened: its data cannot be read (" + (why.empty() ? "not an object" : why) + ")");
    return;
  }
  auto coins = doc->find("coins");
  if (coins == doc->end()) return;
  long long n = 0;
  if (coins->is_number_integer()) {
    n = coins->get<long long>();
  } else if (coins->is_string()) {
    const std::string s = coins->get<std::string>();
    // from_chars stops at the first character it cannot use, so the end check refuses "12abc". An
    // empty text, a leading blank or plus sign, and a value too large for long long are refused
    // through `ec`.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size()) {
      Debug::LogWarning("Notification opened: \"coins\" is not a number");
      return;
    }
  } else {
    Debug::LogWarning("Notification opened: \"coins\" is not a number");
    return;
  }
  // No coins are paid for a push message.
  Debug::Log("Notification opened: coins " + std::to_string(n));
}

}  // namespace vt
