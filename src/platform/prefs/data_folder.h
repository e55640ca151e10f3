#pragma once
// Where the game keeps its files, and what happens to a store file that can
// no longer be read.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace vt {

// The store's file name inside the data folder.
inline constexpr const char* kPrefsFileName = "prefs.sqlite";

// The data folder: `override` when given (the --data-dir flag), else
// $XDG_DATA_HOME/vantorra/ when that variable holds an absolute path, else
// ~/.local/share/vantorra/. Created (with its parents) when missing; a folder
// that cannot be created is logged and still returned, so that the store's
// open fails and the game runs on an in-memory store.
std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& override = std::nullopt);

// DataFolder(override) / kPrefsFileName.
std::filesystem::path PrefsFilePath(const std::optional<std::filesystem::path>& override = std::nullopt);

// Renames `file` to "<file>.broken-<YYYYMMDD-HHMMSS of when>", adding "-1",
// "-2", ... when that name is taken; an existing file is never replaced. Its
// "-wal" journal moves with it and its "-shm" index is removed, so that a new
// store at `file` starts clean. Returns the new name, or nothing when the
// rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::time_t when);

// One game per data folder: an exclusive lock on "<folder>/vantorra.lock",
// held while the object lives and released by the kernel when the process
// dies, so a killed game never blocks the next one. Two copies on one folder
// would each save from what they loaded, and the last to save would win.
class DataFolderLock {
 public:
  enum class Status {
    Held,        // this process has the folder
    Taken,       // another process has it
    Unwritable,  // the lock file cannot be made (a read-only or missing folder)
  };
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  Status status() const { return status_; }
  // Why the lock file could not be made (Unwritable).
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  Status status_ = Status::Unwritable;
  std::string error_;
};

}  // namespace vt
