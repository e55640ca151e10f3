#include "platform/java/desktop_notifier.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vt {

namespace {

// Without a session bus, asking for one would start a bus of its own (or
// hang waiting for one); a session that has none shows no notifications.
bool HasSessionBus() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

}  // namespace

bool ShowDesktopNotification(const std::string& title, const std::string& text, std::string* why) {
  if (!HasSessionBus()) {
    if (why) *why = "no session bus";
    return false;
  }
  static std::once_flag once;
  static bool initialised = false;
  std::call_once(once, [] { initialised = notify_init("Vantorra"); });
  if (!initialised) {
    if (why) *why = "the notification library did not start";
    return false;
  }
  NotifyNotification* n = notify_notification_new(title.c_str(), text.c_str(), nullptr);
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error);
  if (!shown && why) *why = error && error->message ? error->message : "the notification service did not answer";
  if (error) g_error_free(error);
  g_object_unref(G_OBJECT(n));
  return shown;
}

}  // namespace vt
