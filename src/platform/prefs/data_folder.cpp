#include "platform/prefs/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::current_path();
}

// Renames without ever replacing `to`. Returns 0, or the errno of the failure
// (EEXIST when `to` is taken).
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link fails on a taken name too.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

}  // namespace

fs::path DataFolder(const std::optional<fs::path>& override) {
  fs::path folder;
  if (override && !override->empty()) {
    folder = *override;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    folder = fs::path(xdg) / "vantorra";
  } else {
    folder = HomeFolder() / ".local" / "share" / "vantorra";
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Debug::LogError("Data folder " + folder.string() + " cannot be created: " + ec.message());
  return folder;
}

fs::path PrefsFilePath(const std::optional<fs::path>& override) { return DataFolder(override) / kPrefsFileName; }

std::optional<fs::path> MoveAside(const fs::path& file, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".broken-" + stamp;

  fs::path target;
  for (int counter = 0;; ++counter) {
    target = counter == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
    int err = RenameNoReplace(file, target);
    if (err == 0) break;
    if (err != EEXIST || counter >= 10000) {
      Debug::LogError("Cannot move " + file.string() + " aside: " + std::generic_category().message(err));
      return std::nullopt;
    }
  }

  // A journal left next to a new store would be replayed into it.
  fs::path wal = file.string() + "-wal";
  std::error_code ec;
  if (fs::exists(wal, ec) && RenameNoReplace(wal, target.string() + "-wal") != 0) fs::remove(wal, ec);
  fs::remove(file.string() + "-shm", ec);
  return target;
}

DataFolderLock::DataFolderLock(const fs::path& folder) {
  const fs::path file = folder / "vantorra.lock";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A read-only folder that already has the file: a lock needs no writing.
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::generic_category().message(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    status_ = Status::Held;
    return;
  }
  status_ = errno == EWOULDBLOCK ? Status::Taken : Status::Unwritable;
  error_ = std::generic_category().message(errno);
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vt
