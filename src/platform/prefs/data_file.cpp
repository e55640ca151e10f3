/*
 * Reads small files whole under a size limit, and replaces them by way of a temporary file and a
 * rename. Failures come back as an empty or false result, with the reason passed through a helper
 * that accepts a null `why`. Writing depends on its order: data to the disk, then the rename, then
 * the folder.
 */
#include "platform/prefs/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace vt {

namespace fs = std::filesystem;

namespace {

void Why(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadDataFile(const fs::path& file, std::size_t maxBytes, std::string* why) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    Why(why, "no file " + file.string());
    return std::nullopt;
  }
  const auto size = fs::file_size(file, ec);
  if (ec) {
    Why(why, file.string() + ": " + ec.message());
    return std::nullopt;
  }
  if (size > maxBytes) {
    Why(why, file.string() + " holds " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes));
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Why(why, file.string() + " cannot be read");
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The file may have shrunk since its size was taken; only the bytes really read are kept.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

bool WriteDataFileAtomically(const fs::path& file, std::string_view text, std::string* why) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // In the same folder, because a rename cannot cross file systems.
  const fs::path tmp = file.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Why(why, tmp.string() + ": " + std::strerror(errno));
    return false;
  }
  // Flushed before the rename, or a crash could leave the new name on unwritten data.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved now, since close() may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    Why(why, file.string() + ": " + std::strerror(ok ? errno : err));
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (int dir = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace vt
