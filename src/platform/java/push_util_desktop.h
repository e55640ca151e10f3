#pragma once
// The desktop stand-in for the notification plug-in's Java class
// "com.example.abc.pushnoty2.PushUtil": local notifications scheduled by
// identifier, kept in a record in the data folder (or in memory), shown when
// their due time has passed, cancelled and cleared.
//
//   "startSpecial"/"start"(context, id, title, text, 1, delaySeconds, tag)
//       schedules (or replaces) notification `id`, due `delaySeconds` from now;
//   "clearAllNotification"(context)          removes the shown ones;
//   "CancelScheduledNotification"(activity, id) removes notification `id`.
//
// A phone shows a notification at its due time whether the game runs or not;
// here the record is read when the game starts and on every second of play,
// and a notification whose time has passed is shown once: as a desktop
// notification through the session's notification service when one answers,
// and always as a log line. The clock is the system's, or a setting.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace vt {

struct NotificationRecord {
  std::int32_t id = 0;
  std::string tag;
  std::string title;
  std::string text;
  std::int64_t due = 0;  // seconds since 1970 (UTC)
  bool special = false;
  bool shown = false;
};

struct PushUtilSettings {
  // The record's file; none keeps the record in memory (tests).
  std::optional<std::filesystem::path> file;
  // The clock's reading at start-up, in seconds since 1970; it then runs
  // with the engine's real time. None: the system clock.
  std::optional<std::int64_t> clockStart;
  // Shows a due notification on the desktop; false when it could not be
  // shown (the stand-in then only logs it). Empty: log lines only.
  std::function<bool(const std::string& title, const std::string& text)> show;
};

class PushUtil : public Subsystem {
 public:
  static constexpr const char* kClass = "com.example.abc.pushnoty2.PushUtil";
  // The record's file name in the data folder.
  static constexpr const char* kFileName = "notifications.json";

  PushUtil(Engine& engine, PushUtilSettings settings);

  // Adds the stand-in to `engine` (replacing an earlier one), registers its
  // class with the engine's bridge (added when missing), reads the record
  // and shows what has fallen due. Call it outside the frame's hooks.
  static PushUtil& Install(Engine& engine, PushUtilSettings settings = {});
  static PushUtil* Of(Engine& engine);

  // Scheduled and not yet shown, in due order (then by identifier).
  std::vector<NotificationRecord> pending() const;
  const std::vector<NotificationRecord>& records() const { return records_; }
  // Seconds since 1970 by the stand-in's clock.
  std::int64_t Now() const;
  // Shows every notification that has fallen due and was not shown yet.
  void DeliverDue();

  void EndFrame() override;

  // The pending notifications of a record file, in due order; a missing or
  // unreadable file gives none (with the reason in `why`).
  static std::vector<NotificationRecord> ReadPending(const std::filesystem::path& file, std::string* why = nullptr);
  // One notification as a JSON object on one line.
  static std::string ToJsonLine(const NotificationRecord& r);

 private:
  class PluginClass;
  void Schedule(NotificationRecord r);
  void Cancel(std::int32_t id);
  void ClearShown();
  void Load();
  void Store();

  Engine& engine_;
  PushUtilSettings settings_;
  std::vector<NotificationRecord> records_;
  double nextCheck_ = 0;
};

}  // namespace vt
