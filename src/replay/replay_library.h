#pragma once
// The data folder's "replays" folder: every finished race as
// "race-<date>-<time>-<n>.vtr" (the newest kRecentKept are kept), and each
// level's best single-player run as "best-level-<nn>.vtr".
#include <filesystem>
#include <optional>
#include <string>

#include "replay/replay_format.h"

namespace vt::replay {

class ReplayLibrary {
 public:
  static constexpr int kRecentKept = 20;
  static constexpr const char* kFolderName = "replays";

  explicit ReplayLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }

  // Writes a finished race among the recent ones (dropping the oldest past
  // kRecentKept), and as its level's best when it finished faster than the
  // kept best. The file written, or empty, with a log line, when it cannot be.
  std::filesystem::path Save(const Replay& replay);

  std::filesystem::path BestFile(int level) const;
  // The level's best run, when a sound one of this version is kept.
  std::optional<Replay> Best(int level) const;

  // Reads a replay file from anywhere: bounded, and refused with the reason
  // in `error` when it is not a sound replay of this version.
  static std::optional<Replay> Load(const std::filesystem::path& file, std::string* error);

 private:
  void DropOldest();

  std::filesystem::path folder_;
  int written_ = 0;
};

}  // namespace vt::replay
