#include "platform/prefs/pref_store.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/data_folder.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// One row per key; exactly one of the two value columns is set.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL)))";

constexpr const char* kSelectAll = "SELECT key, int_value, text_value FROM prefs";

// Short waits only: a store locked by another process fails this frame's
// commit and is retried on the next, instead of stalling the frame.
constexpr int kBusyTimeoutMs = 20;

bool IsBrokenFile(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::string Quote(std::string_view key) { return "'" + std::string(key) + "'"; }

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(fs::path file, PrefStoreOptions options) : file_(std::move(file)), options_(options) {
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);

  std::string why;
  OpenResult result = Open(why);
  if (result == OpenResult::Broken) {
    // What still reads soundly goes into the fresh store.
    std::map<std::string, Value, std::less<>> kept;
    std::vector<std::string> dropped;
    if (db_) ReadRows(kept, dropped);
    Close();
    values_.clear();
    movedAside_ = MoveAside(file_, std::time(nullptr));
    if (movedAside_) {
      Debug::LogError("Preference store " + file_.string() + " is damaged (" + why + "); moved it to " +
                      movedAside_->string() + " and started a fresh store");
      result = Open(why);
      if (result == OpenResult::Ok && (!kept.empty() || !dropped.empty())) {
        for (auto& [key, value] : kept) Write(key, value);
        Save();
        std::string list;
        for (const auto& d : dropped) list += (list.empty() ? "" : ", ") + d;
        Debug::LogError("Preference store " + file_.string() + ": carried " + std::to_string(kept.size()) +
                        " saved values into the fresh store; dropped " + std::to_string(dropped.size()) +
                        (dropped.empty() ? "" : ": " + list));
      }
    } else {
      result = OpenResult::Unavailable;
      why = "damaged (" + why + ") and it cannot be moved aside";
    }
  }
  if (result != OpenResult::Ok) {
    Close();
    values_.clear();
    std::string readWhy;
    if (OpenReadOnly(readWhy)) {
      Debug::LogError("Preference store " + file_.string() + " cannot be written (" + why + "); read its " +
                      std::to_string(values_.size()) +
                      " saved values read-only, keeping changes in memory and retrying");
    } else {
      values_.clear();
      Debug::LogError("Preference store " + file_.string() + " cannot be used (" + why +
                      "); preferences are kept in memory for this session only");
    }
  }
  lastReopen_ = std::chrono::steady_clock::now();
}

bool PrefStore::ReadRows(std::map<std::string, Value, std::less<>>& into, std::vector<std::string>& dropped) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    if (!keyText) {
      // A row without a key cannot be read or written by anyone.
      dropped.push_back("a row without a key");
      continue;
    }
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    const int intType = sqlite3_column_type(select, 1);
    const int textType = sqlite3_column_type(select, 2);
    if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
      const sqlite3_int64 v = sqlite3_column_int64(select, 1);
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        into[key] = static_cast<std::int32_t>(v);
        continue;
      }
    } else if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
      into[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                              static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
      continue;
    }
    dropped.push_back(Quote(key) + " (not a 32-bit integer or a string)");
  }
  sqlite3_finalize(select);
  return rc == SQLITE_DONE;
}

bool PrefStore::OpenReadOnly(std::string& why) {
  // A plain read-only open first (it sees the journal's last commits); a file
  // whose journal cannot be reached is read as it stands on disk.
  std::string uri = "file:";
  for (char c : file_.string()) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db_, kBusyTimeoutMs);
      std::map<std::string, Value, std::less<>> rows;
      std::vector<std::string> dropped;
      if (ReadRows(rows, dropped)) {
        values_ = std::move(rows);
        readOnly_ = true;
        for (const auto& d : dropped) Debug::LogError("Preference " + d + " reads as absent");
        Close();
        return true;
      }
    }
    why = Error();
    Close();
  }
  return false;
}

void PrefStore::EndFrame() {
  if (readOnly_ && !closed_ &&
      std::chrono::steady_clock::now() - lastReopen_ >= std::chrono::duration<double>(options_.reopenSeconds))
    TryReopen();
  Save();
}

void PrefStore::TryReopen() {
  lastReopen_ = std::chrono::steady_clock::now();
  std::string why;
  // The file's values, then this session's writes over them.
  if (Open(why) != OpenResult::Ok) {
    Close();
    for (const auto& [key, value] : pending_) {
      if (value)
        values_.insert_or_assign(key, *value);
      else
        values_.erase(key);
    }
    return;
  }
  for (const auto& [key, value] : pending_) {
    if (value)
      values_.insert_or_assign(key, *value);
    else if (auto it = values_.find(key); it != values_.end())
      values_.erase(it);
  }
  readOnly_ = false;
  Debug::Log("Preference store " + file_.string() + " can be written again; saving " + std::to_string(pending_.size()) +
             " changes");
}

PrefStore::~PrefStore() { Shutdown(); }

PrefStore::OpenResult PrefStore::Open(std::string& why) {
  auto fail = [&](int rc) {
    why = Error();
    return IsBrokenFile(rc) ? OpenResult::Broken : OpenResult::Unavailable;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file is known to be a store of ours, closing must not delete
  // its journal: a broken file is moved aside together with it.
  int keepJournal = 1;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepJournal);

  // The first read of the file: a file that is not a database fails here.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  std::string verdict;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW)
    if (verdict.empty()) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return fail(rc);
  if (verdict != "ok") {
    why = "integrity check: " + verdict;
    return OpenResult::Broken;
  }

  // A table of another layout under our name: not a store of ours. Checked
  // before anything is written, so that a file moved aside is as it was found.
  sqlite3_stmt* layout = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                          &layout, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(layout);
  const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(layout, 0) > 0;
  sqlite3_finalize(layout);
  if (rc != SQLITE_ROW) return fail(rc);
  if (hasTable) {
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &layout, nullptr);
    sqlite3_finalize(layout);
    if (rc != SQLITE_OK) {
      why = "unexpected layout: " + Error();
      return OpenResult::Broken;
    }
  }

  keepJournal = 0;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepJournal);

  // A file with nothing in it yet (a first start) is set up without syncs:
  // the switch to the journal and the table hold no saved value, and a
  // power cut in the middle leaves a file that the next start finds damaged
  // or empty and begins afresh. That saves a first start about ten syncs.
  bool empty = false;
  if (!hasTable) {
    sqlite3_stmt* pages = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &pages, nullptr) != SQLITE_OK)
      return fail(sqlite3_errcode(db_));
    empty = sqlite3_step(pages) == SQLITE_ROW && sqlite3_column_int(pages, 0) == 0;
    sqlite3_finalize(pages);
  }
  if (empty && !Exec("PRAGMA synchronous=OFF")) return fail(sqlite3_errcode(db_));
  // The write-ahead journal keeps the file readable whatever moment a process
  // dies at; a full sync makes each commit survive a power cut too. Commits
  // are rare (a frame with writes), so the sync costs little.
  if (!Exec("PRAGMA journal_mode=WAL")) return fail(sqlite3_errcode(db_));
  if (options_.maxPageCount > 0 && !Exec(("PRAGMA max_page_count=" + std::to_string(options_.maxPageCount)).c_str()))
    return fail(sqlite3_errcode(db_));
  if (!Exec(kSchema) || !Exec("PRAGMA synchronous=FULL")) return fail(sqlite3_errcode(db_));
  return Load(why);
}

PrefStore::OpenResult PrefStore::Load(std::string& why) {
  std::map<std::string, Value, std::less<>> rows;
  std::vector<std::string> dropped;
  if (!ReadRows(rows, dropped)) {
    why = Error();
    return IsBrokenFile(sqlite3_errcode(db_)) ? OpenResult::Broken : OpenResult::Unavailable;
  }
  for (auto& [key, value] : rows) values_.insert_or_assign(key, std::move(value));
  for (const auto& d : dropped) Debug::LogError("Preference " + d + " reads as absent");

  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)", -1,
                         &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
    why = Error();
    return OpenResult::Unavailable;
  }
  return OpenResult::Ok;
}

void PrefStore::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PrefStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string PrefStore::Error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  if (kindMismatches_.insert(std::string(key)).second)
    Debug::LogWarning("Preference " + Quote(key) + " holds a string where a number belongs; it reads as " +
                      std::to_string(def));
  return def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  if (kindMismatches_.insert(std::string(key)).second)
    Debug::LogWarning("Preference " + Quote(key) + " holds a number where a string belongs; it reads as \"" +
                      std::string(def) + "\"");
  return std::string(def);
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) { Write(key, Value(value)); }

void PrefStore::SetString(std::string_view key, std::string_view value) { Write(key, Value(std::string(value))); }

void PrefStore::DeleteKey(std::string_view key) { Write(key, std::nullopt); }

void PrefStore::Write(std::string_view key, std::optional<Value> value) {
  if (value) {
    values_.insert_or_assign(std::string(key), *value);
  } else if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
  }
  if (db_ || readOnly_) pending_.insert_or_assign(std::string(key), std::move(value));
}

bool PrefStore::Save() {
  if (!db_ || pending_.empty()) return pending_.empty();
  return Commit();
}

bool PrefStore::Commit() {
  // Keys and values are bound as parameters, never spliced into the SQL.
  std::string why;
  bool ok = Exec("BEGIN IMMEDIATE");
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const auto& [key, value] = *it;
    sqlite3_stmt* st = value ? upsert_ : erase_;
    sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (value) {
      if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        sqlite3_bind_int(st, 2, *i);
      } else {
        const auto& s = std::get<std::string>(*value);
        sqlite3_bind_text64(st, 3, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
      ok = false;
      why = Error();
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (ok && !Exec("COMMIT")) {
    ok = false;
    why = Error();
  }
  if (!ok) {
    if (why.empty()) why = Error();
    // The file keeps its last committed values; ours stay pending for a retry.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    if (failedCommits_++ == 0)
      Debug::LogError("Preference store " + file_.string() + ": cannot save " + std::to_string(pending_.size()) +
                      " changes (" + why + "); keeping them in memory and retrying");
    return false;
  }
  if (failedCommits_ > 0)
    Debug::Log("Preference store " + file_.string() + ": saved again after " + std::to_string(failedCommits_) +
               " failed attempts");
  failedCommits_ = 0;
  pending_.clear();
  return true;
}

void PrefStore::Shutdown() {
  if (closed_) return;
  closed_ = true;
  if ((db_ || readOnly_) && !Save())
    Debug::LogError("Preference store " + file_.string() + ": " + std::to_string(pending_.size()) +
                    " changes are lost at shut-down");
  Close();
}

}  // namespace vt
