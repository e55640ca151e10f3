#pragma once
// Local notifications through the notification plug-in's Java class: one
// scheduled by delay and tag, the shown ones cleared, the stored ones
// cancelled. The identifiers scheduled are kept in NotificationData, so that
// the next start can cancel them. Main thread only.
#include <optional>
#include <string>

#include "platform/java/java_bridge.h"

namespace vt {

struct MyNotification {
  static constexpr const char* PluginActivityClassName = "com.example.abc.pushnoty2.PushUtil";
  // The intent extra that carries the tag of the notification that launched the game.
  static constexpr const char* kCallbackExtra = "call_back";

  // Looked up together on first use.
  static inline JavaObject activity;
  static inline std::optional<JavaClass> pluginActivity;

  // Schedules a notification `timeDelay` seconds from now under a new random
  // identifier, which is stored first.
  static void SendPush(const std::string& title, const std::string& des, int timeDelay, bool isSpecial,
                       const std::string& callBack);
  // Removes the game's notifications that are shown.
  static void CancelAllDisplayNotification();
  // Cancels every stored identifier, in order, then empties the stored list.
  static void CancelAllScheduleNotification();
  // The launching notification's tag, removed from the intent; empty when none.
  static std::string GetNotificationCallback();

 private:
  static void LookUp();
  static JavaObject ApplicationContext();
};

}  // namespace vt
