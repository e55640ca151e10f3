#pragma once
// Where the game's data files live. The root is, in order: the one set for
// the current engine, the VANTORRA_ASSETS environment variable, the
// source tree's assets/ folder of this build.
#include <optional>
#include <string>

namespace vt::content {

struct Assets {
  static std::string Root();
  // For the current engine only (tests, the command line).
  static void SetRoot(std::string root);
  // Root joined with a relative path such as "tracks/level_01.json".
  static std::string Path(const std::string& relative);
  // The whole file, or nothing when it cannot be read.
  static std::optional<std::string> ReadText(const std::string& path);
};

}  // namespace vt::content
