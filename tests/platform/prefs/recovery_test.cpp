// Broken store files are moved aside; failed commits leave the file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "platform/core/log.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "prefs_test_util.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as an empty string, so the journal comparisons below also hold
// for cases that have no journal.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The unnamed stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on. Existing contents are replaced.
void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

using RecoveryTest = test::PrefsFixture;

// A way to spoil a store file: make gets a path in an empty folder and must leave the broken file
// there with no connection open on it.
struct BrokenCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

const BrokenCase kBroken[] = {
    {"garbage",
     [](const fs::path& f) {
       std::string bytes;
       // A fixed pattern of binary bytes, the same on each run: 0, then 138, then 25 (15838 %
       // 251), and so on.
       for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919) % 251);
       WriteAll(f, bytes);
       WriteAll(f.string() + "-wal", "stale journal");
     }},
    {"truncated",
     [](const fs::path& f) {
       {
         // The inner scope closes the store, so its rows are in the file before the cut. The 400
         // strings of 300 characters come to 120000 bytes, so halving the file takes away pages
         // that hold data.
         PrefStore store(f);
         for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
       }
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"foreign table",
     [](const fs::path& f) {
       test::RawDb raw(f);
       raw.Exec("CREATE TABLE prefs (name TEXT, score REAL)");
     }},
};

TEST_F(RecoveryTest, BrokenFileIsMovedAsideKeptIntactAndReplacedByAFreshStore) {
  for (const auto& c : kBroken) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    c.make(file);
    // Read before the store opens, because opening moves the file away from this path.
    const std::string original = ReadAll(file);
    const std::string originalWal = ReadAll(file.string() + "-wal");

    // The capture has to exist before the store, which logs the damage while it is being
    // constructed.
    LogCapture log;
    {
      PrefStore store(file);
      EXPECT_TRUE(log.Contains("is damaged"));
      ASSERT_TRUE(store.movedAside());
      // Byte for byte as found (compared as booleans: the bytes are binary).
      EXPECT_TRUE(ReadAll(*store.movedAside()) == original);
      EXPECT_TRUE(ReadAll(store.movedAside()->string() + "-wal") == originalWal);
      EXPECT_EQ(store.movedAside()->parent_path(), dir.path());
      ASSERT_TRUE(store.persistent());
      // In the truncated case the old file was written with this key; the fresh store must start
      // without it.
      EXPECT_FALSE(store.HasKey("key1"));
      store.SetInt("money", 500);
    }
    PrefStore reopened(file);
    EXPECT_FALSE(reopened.movedAside());
    EXPECT_EQ(reopened.GetInt("money"), 500);
    test::RawDb raw(file);
    EXPECT_EQ(raw.Query("PRAGMA integrity_check"), "ok");
  }
}

TEST_F(RecoveryTest, MoveAsideNeverReplacesAnExistingFile) {
  const fs::path file = File();
  // One time for all three moves, so a name built from the time alone would collide and the moves
  // must still find different names.
  const std::time_t when = 1700000000;
  std::set<fs::path> names;
  for (int i = 0; i < 3; ++i) {
    WriteAll(file, "copy " + std::to_string(i));
    auto moved = MoveAside(file, when);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->filename().string().starts_with("prefs.sqlite.broken-")) << *moved;
    names.insert(*moved);
    EXPECT_FALSE(fs::exists(file));
  }
  ASSERT_EQ(names.size(), 3u);
  std::set<std::string> contents;
  // Compares contents as well as names: a move that overwrote an earlier copy would lose one of
  // the three texts.
  for (const auto& n : names) contents.insert(ReadAll(n));
  EXPECT_EQ(contents, (std::set<std::string>{"copy 0", "copy 1", "copy 2"}));

  LogCapture log;
  EXPECT_FALSE(MoveAside(dir_ / "missing", when));
  EXPECT_TRUE(log.Contains("Cannot move"));
}

TEST_F(RecoveryTest, FileThatCannotBeOpenedIsLeftAloneAndTheSessionRunsInMemory) {
  WriteAll(dir_ / "plain-file", "x");
  fs::create_directory(dir_ / "a-folder");
  // The first path runs through a regular file as if it were a folder, and the second is itself a
  // folder, so SQLite can open neither. Unlike a damaged file, neither may be moved aside.
  for (const fs::path& file : {dir_ / "plain-file" / "prefs.sqlite", dir_ / "a-folder"}) {
    SCOPED_TRACE(file.string());
    LogCapture log;
    PrefStore store(file);
    EXPECT_FALSE(store.persistent());
    EXPECT_FALSE(store.movedAside());
    EXPECT_TRUE(log.Contains("kept in memory for this session"));
    store.SetInt("money", 3);
    EXPECT_EQ(store.GetInt("money"), 3);
    // With no file to write to, Save still reports success.
    EXPECT_TRUE(store.Save());
  }
  EXPECT_EQ(ReadAll(dir_ / "plain-file"), "x");
  EXPECT_TRUE(fs::is_directory(dir_ / "a-folder"));
}

// A commit that fails keeps the file's values, keeps the game's own writes
// in memory, logs once for the whole streak and succeeds on a later frame.
struct FailureCase {
  const char* name;
  std::function<void(test::RawDb& other)> breakIt;
  std::function<void(test::RawDb& other)> fixIt;
};

const FailureCase kFailures[] = {
    // Past the store's size cap: what a full disk does.
    {"full", [](test::RawDb&) { PlayerPrefs::SetString("big", std::string(200000, 'x')); },
     [](test::RawDb&) { PlayerPrefs::SetString("big", "small"); }},
    // Another process holds the write lock.
    {"locked", [](test::RawDb& other) { ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE")); },
     [](test::RawDb& other) { ASSERT_TRUE(other.Exec("COMMIT")); }},
};

TEST_F(RecoveryTest, FailedCommitKeepsTheFileAndRetriesUntilItSucceeds) {
  for (const auto& c : kFailures) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    auto engine = std::make_unique<Engine>();
    engine->log().SetStderr(false);
    // Sixteen pages at SQLite's default of 4096 bytes are 65536 bytes, enough for the small values
    // but not for the string of 200000 characters.
    auto& store = engine->AddSubsystem<PrefStore>(file, PrefStoreOptions{.maxPageCount = 16});
    PlayerPrefs::SetInt("money", 100);
    engine->Step(kFrame);
    test::RawDb other(file);
    ASSERT_EQ(other.Query("SELECT int_value FROM prefs WHERE key = 'money'"), "100");

    LogCapture log;
    c.breakIt(other);
    PlayerPrefs::SetInt("money", 40);
    // Ten frames end with the commit still failing, yet only one line may be logged.
    for (int i = 0; i < 10; ++i) engine->Step(kFrame);
    EXPECT_EQ(log.Count("cannot save"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 40);
    EXPECT_GT(store.pendingWrites(), 0u);
    // In the full case 'money' would fit by itself, but it is pending together with the oversized
    // string, and a failed commit must leave none of its writes in the file.
    EXPECT_EQ(other.Query("SELECT int_value FROM prefs WHERE key = 'money'"), "100");

    c.fixIt(other);
    engine->Step(kFrame);
    EXPECT_TRUE(log.Contains("saved again"));
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(other.Query("SELECT int_value FROM prefs WHERE key = 'money'"), "40");
    EXPECT_EQ(other.Query("PRAGMA integrity_check"), "ok");
  }
}

TEST_F(RecoveryTest, WritesThatCannotBeSavedAtShutDownAreLoggedAndTheFileKeepsItsValues) {
  {
    auto& store = engine().AddSubsystem<PrefStore>(File(), PrefStoreOptions{.maxPageCount = 16});
    store.SetInt("money", 100);
    Frames(1);
    LogCapture log;
    store.SetString("big", std::string(200000, 'x'));
    store.SetInt("money", 7);
    // Destroys the engine and the store with it, which makes the last attempt to commit. The store
    // reference is dangling from here on.
    engine_.reset();
    // The capture's engine is gone; the store logged through it before.
    EXPECT_TRUE(log.Contains("lost at shut-down"));
  }
  PrefStore store(File());
  // The 7 was pending along with the string that did not fit, so the file still has the 100
  // committed by the earlier frame.
  EXPECT_EQ(store.GetInt("money"), 100);
  EXPECT_FALSE(store.HasKey("big"));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// One row that breaks the table's own rule fails the integrity check: the
// file is still set aside, but every sound row comes into the fresh store.
TEST_F(RecoveryTest, ADamagedStoreKeepsEveryRowThatStillReadsSoundly) {
  {
    PrefStore store(File());
    store.SetInt("money", 700);
    store.SetInt("LEVELSUNLOCK", 5);
    store.SetString("PlayerName", "Ana");
  }
  {
    test::RawDb raw(File());
    ASSERT_TRUE(raw.Exec("PRAGMA ignore_check_constraints = 1"));
    ASSERT_TRUE(raw.Exec("INSERT INTO prefs VALUES ('both', 1, 'x')"));
  }
  LogCapture log;
  PrefStore store(File());
  EXPECT_TRUE(store.movedAside());
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.GetInt("money"), 700);
  EXPECT_EQ(store.GetInt("LEVELSUNLOCK"), 5);
  EXPECT_EQ(store.GetString("PlayerName"), "Ana");
  EXPECT_FALSE(store.HasKey("both"));
  // The three are 'money', 'LEVELSUNLOCK' and 'PlayerName'.
  EXPECT_TRUE(log.Contains("carried 3 saved values into the fresh store; dropped 1: 'both'"));
  // Already on disk in the fresh file.
  test::RawDb fresh(File());
  // No frame has run and Save was not called, so the carried rows must have been committed while
  // the store was opening.
  EXPECT_EQ(fresh.Query("SELECT int_value FROM prefs WHERE key = 'money'"), "700");
  EXPECT_EQ(fresh.Query("PRAGMA integrity_check"), "ok");
}

// No room for the journal's side files at start (a full disk): the saved
// values are read read-only, said once, and the store takes up writing when
// it can again, keeping this session's changes.
TEST_F(RecoveryTest, AStoreThatCannotBeWrittenAtStartIsReadReadOnlyAndReopenedLater) {
  {
    PrefStore store(File());
    store.SetInt("money", 1200);
    store.SetInt("LEVELSUNLOCK", 4);
  }
  // SQLite removes the side files when the last connection closes cleanly, so the store has to
  // create them anew below, under the limit.
  ASSERT_FALSE(fs::exists(File().string() + "-shm"));
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going past the file size limit raises SIGXFSZ, which ends the process by default; ignored, it
  // lets the write fail with an error that the store can handle.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  tiny.rlim_cur = 16 * 1024;  // the store file fits, the journal's index does not
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);

  LogCapture log;
  // With no delay between attempts, the single frame after the limit is lifted is enough to reopen
  // the file.
  auto& store = engine().AddSubsystem<PrefStore>(File(), PrefStoreOptions{.reopenSeconds = 0});
  // Results are kept in locals and checked only after the limit and the signal handler are
  // restored, since both apply to the whole process, the test's own output included.
  const bool readOnly = store.readOnly();
  const int money = PlayerPrefs::GetInt("money");
  PlayerPrefs::SetInt("money", money + 500);
  Frames(3);
  const bool stillReadOnly = store.readOnly();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_TRUE(readOnly);
  EXPECT_EQ(money, 1200);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELSUNLOCK"), 4);
  EXPECT_EQ(log.Count("cannot be written"), 1);
  EXPECT_TRUE(stillReadOnly);
  EXPECT_FALSE(store.movedAside());

  Frames(1);
  EXPECT_FALSE(store.readOnly());
  EXPECT_TRUE(log.Contains("can be written again"));
  // The 1200 read from the file plus the 500 added while it was read-only; reopening must not
  // bring the old value back over the change.
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 1700);
  EXPECT_EQ(store.pendingWrites(), 0u);
  test::RawDb raw(File());
  EXPECT_EQ(raw.Query("SELECT int_value FROM prefs WHERE key = 'money'"), "1700");
}

TEST_F(RecoveryTest, AValueOfTheOtherKindIsLoggedOnceAndReadsAsTheDefault) {
  auto& store = engine().AddSubsystem<PrefStore>(File());
  store.SetString("money", "lots");
  store.SetInt("PlayerName", 3);
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("money", 0), 0);
  // The second read is deliberate: it gives the default again but must not add another log line.
  EXPECT_EQ(PlayerPrefs::GetInt("money", 0), 0);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerName", "x"), "x");
  EXPECT_EQ(log.Count("'money' holds a string where a number belongs"), 1);
  EXPECT_EQ(log.Count("'PlayerName' holds a number where a string belongs"), 1);
}

}  // namespace
}  // namespace vt
