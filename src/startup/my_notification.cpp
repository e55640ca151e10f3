/*
 * Schedules and cancels notifications through static Java calls, keeping their identifiers in the
 * stored NotificationData so that a later run can still cancel them. Each method that reaches Java
 * calls LookUp first, which fills the shared activity and class.
 */
#include "startup/my_notification.h"

#include "platform/core/random.h"
#include "startup/notification_data.h"
#include "startup/sdk_activity.h"

namespace vt {

void MyNotification::LookUp() {
  // The class is set last and stands for both fields, so once it is present the activity is not
  // looked up again.
  if (pluginActivity) return;
  activity = sdk_detail::CurrentActivity();
  pluginActivity.emplace(PluginActivityClassName);
}

JavaObject MyNotification::ApplicationContext() { return activity.Call<JavaObject>("getApplicationContext"); }

void MyNotification::SendPush(const std::string& title, const std::string& des, int timeDelay, bool isSpecial,
                              const std::string& callBack) {
  const int id = Random::RangeInclusive(0, 2147483646);
  NotificationData data = NotificationData::GetInstance();
  data.notificationID.push_back(id);
  // Saved before the Java call, so a run that ends in between leaves a stored identifier with no
  // notification rather than a notification that nothing can cancel.
  NotificationData::SaveInstance(data);
  LookUp();
  pluginActivity->CallStatic(isSpecial ? "startSpecial" : "start", ApplicationContext(), id, title, des, 1, timeDelay,
                             callBack);
}

void MyNotification::CancelAllDisplayNotification() {
  LookUp();
  pluginActivity->CallStatic("clearAllNotification", ApplicationContext());
}

void MyNotification::CancelAllScheduleNotification() {
  NotificationData data = NotificationData::GetInstance();
  LookUp();
  for (int id : data.notificationID) pluginActivity->CallStatic("CancelScheduledNotification", activity, id);
  data.notificationID.clear();
  NotificationData::SaveInstance(data);
}

std::string MyNotification::GetNotificationCallback() {
  LookUp();
  JavaObject intent = activity.Call<JavaObject>("getIntent");
  if (intent.isNull()) return {};
  std::string tag = intent.Call<std::string>("getStringExtra", kCallbackExtra);
  // Without this, a second call on the same intent would report the same tag again.
  intent.Call("removeExtra", kCallbackExtra);
  return tag;
}

}  // namespace vt
