#pragma once
// The preference facade, in the engine's words, over the current engine's
// PrefStore (see pref_store.h). Without a store, reads give the caller's
// default and writes are dropped with a log line.
#include <string>
#include <string_view>

namespace vt {

struct PlayerPrefs {
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Commits the writes made so far now, rather than at the end of the frame.
  static void Save();
};

}  // namespace vt
