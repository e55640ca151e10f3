#pragma once
// The preference store: string keys mapped to 32-bit integers or strings,
// kept in an SQLite database file. Integers and strings share one key space:
// writing one kind under a key replaces the other.
//
// Reads come from a map loaded when the store opens. Writes change the map at
// once and are committed to the file together, in one transaction, at the end
// of the frame (EndFrame), on Save and on Shutdown. A killed process loses at
// most the writes of the frame it was in; the file is never left unreadable
// (write-ahead journal, full sync on commit).
//
// Nothing here throws into the game:
// - a file that cannot be read as a store, or fails its integrity check, is
//   moved aside (see MoveAside), logged, and replaced by a fresh store that
//   gets every row of the old one that still reads soundly (the rest are
//   named in the log);
// - a file that cannot be opened for writing (a full disk, a read-only
//   folder) is read read-only: the game sees its saved values, its writes
//   stay in memory, and opening for writing is retried every few seconds;
//   `readOnly()` and one log line say so;
// - a file that cannot be opened at all leaves the store in memory for the
//   session, logged;
// - reading a key as the other kind (a string where a number belongs) gives
//   the default, with one log line per key;
// - a commit that fails (disk full, read-only file, locked by another process)
//   is rolled back, so the file keeps its previous values; the writes stay in
//   memory, so the game sees them for the rest of the session, and are retried
//   on every later frame. One log line per failure streak, one when it ends.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/engine.h"

namespace vt {

struct PrefStoreOptions {
  // Upper bound of the database size in pages (0: none). Keeps a runaway
  // writer from filling the disk; a commit past it fails like a full disk.
  int maxPageCount = 0;
  // How often a store opened read-only tries again to open for writing.
  double reopenSeconds = 3;
};

class PrefStore : public Subsystem {
 public:
  using Value = std::variant<std::int32_t, std::string>;

  // An in-memory store: nothing is read or written on disk.
  PrefStore();
  // A store on `file` (its folder is created when missing).
  explicit PrefStore(std::filesystem::path file, PrefStoreOptions options = {});
  ~PrefStore() override;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool HasKey(std::string_view key) const;
  // The integer under `key`, or `def` when the key is absent or holds a string.
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  // The string under `key`, or `def` when the key is absent or holds an integer.
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  // The value under `key` of whichever kind, or null.
  const Value* Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  // Every value held, by key.
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  void SetInt(std::string_view key, std::int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  // Commits the pending writes now. True when the file holds every write made
  // so far (always true in memory).
  bool Save();

  // True when the store is backed by a file (false in memory, or when the file
  // could not be opened).
  bool persistent() const { return db_ != nullptr; }
  // The saved values were read, but the file cannot be written (yet).
  bool readOnly() const { return readOnly_; }
  const std::filesystem::path& file() const { return file_; }
  // Writes made in memory that the file does not hold yet.
  std::size_t pendingWrites() const { return pending_.size(); }
  // Where a broken store file was moved at open, if one was.
  const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

  void EndFrame() override;
  void Shutdown() override;
  // After every other subsystem, so that their end-of-frame writes go in the same commit.
  int Order() const override { return 1000; }

 private:
  enum class OpenResult { Ok, Broken, Unavailable };
  // `why` receives the reason of a failure.
  OpenResult Open(std::string& why);
  OpenResult Load(std::string& why);
  // Reads the file without writing anything to it (readOnly_ on success).
  bool OpenReadOnly(std::string& why);
  // Every sound row of the open file into `into`; the keys of the others, with why, into `dropped`.
  bool ReadRows(std::map<std::string, Value, std::less<>>& into, std::vector<std::string>& dropped);
  void TryReopen();
  void Close();
  bool Commit();
  bool Exec(const char* sql);
  std::string Error() const;
  void Write(std::string_view key, std::optional<Value> value);

  std::filesystem::path file_;
  PrefStoreOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  // Key -> the value to store, or nothing to delete it.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  std::optional<std::filesystem::path> movedAside_;
  int failedCommits_ = 0;
  bool closed_ = false;
  bool readOnly_ = false;
  std::chrono::steady_clock::time_point lastReopen_{};
  mutable std::set<std::string, std::less<>> kindMismatches_;  // keys logged once
};

}  // namespace vt
