/*
 * Prints the data folder's pending notifications as JSON lines, without building an engine.
 */
#include "app/notification_list.h"

#include <filesystem>
#include <ostream>

#include "platform/java/push_util_desktop.h"
#include "platform/prefs/data_folder.h"

namespace vt::app {

int ListNotifications(const Options& options, std::ostream& out, std::ostream& err) {
  std::optional<std::filesystem::path> dir;
  if (options.dataDir) dir = *options.dataDir;
  const std::filesystem::path file = DataFolder(dir) / PushUtil::kFileName;
  std::error_code ec;
  // No file counts as nothing pending: no output, exit code 0.
  if (!std::filesystem::exists(file, ec)) return 0;
  std::string why;
  for (const NotificationRecord& r : PushUtil::ReadPending(file, &why)) out << PushUtil::ToJsonLine(r) << "\n";
  // Records that were returned are already printed; a reason still makes the code 1.
  if (!why.empty()) {
    err << "vantorra: " << file.string() << ": " << why << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vt::app
