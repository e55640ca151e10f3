/*
 * Picks the folder, tries its lock, then judges the outcome: a taken lock stops any run, other
 * failures only one given --data-dir.
 */
#include "app/data_folder_claim.h"

#include <filesystem>
#include <system_error>

namespace vt::app {

std::optional<int> ClaimDataFolder(const Options& options, std::unique_ptr<DataFolderLock>& lock, std::ostream& err) {
  std::error_code ec;
  std::filesystem::path folder;
  if (options.dataDir) {
    // Made here, quietly: a failure is the one line below.
    folder = *options.dataDir;
    // The error is not read here; is_directory below decides, whether the folder was already there
    // or just made.
    std::filesystem::create_directories(folder, ec);
  } else {
    folder = DataFolder();
  }
  const bool isFolder = std::filesystem::is_directory(folder, ec);
  lock = std::make_unique<DataFolderLock>(folder);
  // Tested first, or a taken lock under --data-dir would be reported as a folder that cannot hold
  // progress.
  if (lock->status() == DataFolderLock::Status::Taken) {
    err << "vantorra: error: another copy of the game is running on the data folder " << folder.string()
        << "; close it first, or give this one its own --data-dir\n";
    return 2;
  }
  if (options.dataDir && (!isFolder || lock->status() != DataFolderLock::Status::Held)) {
    err << "vantorra: error: --data-dir " << folder.string() << " cannot hold the saved progress ("
        << (isFolder ? lock->error() : "not a folder") << ")\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace vt::app
