#include "app/data_folder_claim.h"

#include <filesystem>
#include <system_error>

namespace vt::app {

std::optional<int> ClaimDataFolder(const Options& options, std::unique_ptr<DataFolderLock>& lock, std::ostream& err) {
  std::optional<std::filesystem::path> override;
  if (options.dataDir) override = *options.dataDir;
  const std::filesystem::path folder = DataFolder(override);
  std::error_code ec;
  const bool isFolder = std::filesystem::is_directory(folder, ec);
  lock = std::make_unique<DataFolderLock>(folder);
  if (lock->status() == DataFolderLock::Status::Taken) {
    err << "vantorra: another copy of the game is running on the data folder " << folder.string()
        << "; close it first, or give this one its own --data-dir\n";
    return 2;
  }
  if (options.dataDir && (!isFolder || lock->status() != DataFolderLock::Status::Held)) {
    err << "vantorra: --data-dir " << folder.string() << " cannot hold the saved progress ("
        << (isFolder ? lock->error() : "not a folder") << ")\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace vt::app
