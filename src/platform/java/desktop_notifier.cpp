#include "platform/java/desktop_notifier.h"

#include <dlfcn.h>
#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vt {

namespace {

// libnotify (and glib, gio and gdk-pixbuf with it) is opened on the first
// notification rather than at start: a run that shows none, as every run
// without a window, does not pay for loading it.
struct NotifyLibrary {
  gboolean (*init)(const char* appName) = nullptr;
  NotifyNotification* (*notificationNew)(const char* summary, const char* body, const char* icon) = nullptr;
  gboolean (*show)(NotifyNotification* notification, GError** error) = nullptr;
  void (*errorFree)(GError* error) = nullptr;
  void (*objectUnref)(gpointer object) = nullptr;
};

template <typename Fn>
bool Resolve(void* handle, const char* symbol, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(handle, symbol));
  return fn != nullptr;
}

// The library, opened and started once; null, with the reason in `why`.
const NotifyLibrary* Notify(std::string* why) {
  static std::once_flag once;
  static NotifyLibrary lib;
  static std::string error;
  std::call_once(once, [] {
    void* handle = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = dlerror();
      error = std::string("the notification library could not be loaded (") + (e ? e : "libnotify.so.4") + ")";
      return;
    }
    // g_error_free and g_object_unref come from the libraries libnotify brings.
    if (!Resolve(handle, "notify_init", lib.init) || !Resolve(handle, "notify_notification_new", lib.notificationNew) ||
        !Resolve(handle, "notify_notification_show", lib.show) || !Resolve(handle, "g_error_free", lib.errorFree) ||
        !Resolve(handle, "g_object_unref", lib.objectUnref)) {
      error = "the notification library lacks a call it needs";
      lib = {};
      return;
    }
    if (!lib.init("Vantorra")) {
      error = "the notification library did not start";
      lib = {};
    }
  });
  if (!lib.init && why) *why = error;
  return lib.init ? &lib : nullptr;
}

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
  const NotifyLibrary* lib = Notify(why);
  if (!lib) return false;
  NotifyNotification* n = lib->notificationNew(title.c_str(), text.c_str(), nullptr);
  if (!n) {
    if (why) *why = "the notification could not be made";
    return false;
  }
  GError* error = nullptr;
  const bool shown = lib->show(n, &error);
  if (!shown && why) *why = error && error->message ? error->message : "the notification service did not answer";
  if (error) lib->errorFree(error);
  lib->objectUnref(n);
  return shown;
}

}  // namespace vt
