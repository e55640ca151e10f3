/*
 * Follows preferences from a write in memory to a row in the SQLite file and back. Some tests go
 * through the PlayerPrefs facade, which works on the store added to the engine; others build a
 * PrefStore directly and close it by scope to reopen the same file. RawDb is a second connection,
 * so it sees only what the store has committed.
 */
#include "platform/prefs/pref_store.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "prefs_test_util.h"

namespace vt {
namespace {

using PrefStoreTest = test::PrefsFixture;

TEST_F(PrefStoreTest, FacadeReadsDefaultsAndSharesOneKeySpaceForBothKinds) {
  engine().AddSubsystem<PrefStore>();
  EXPECT_FALSE(PlayerPrefs::HasKey("money"));
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("money", 1), 1);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "");
  EXPECT_EQ(PlayerPrefs::GetString("IsRated", "false"), "false");

  // INT_MIN is a value like the others, not a mark for a missing key; the default of 5 below would
  // show up if it were taken for one.
  PlayerPrefs::SetInt("k", INT_MIN);
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetInt("k", 5), INT_MIN);
  // A string under the same key replaces the integer; reading the other kind gives the default.
  PlayerPrefs::SetString("k", "true");
  EXPECT_EQ(PlayerPrefs::GetString("k"), "true");
  EXPECT_EQ(PlayerPrefs::GetInt("k", 5), 5);
  PlayerPrefs::SetInt("k", 9);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);

  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3);
}

TEST_F(PrefStoreTest, FacadeWithoutAStoreGivesDefaultsAndLogsDroppedWrites) {
  LogCapture log;
  PlayerPrefs::SetInt("money", 5);
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::GetInt("money", 7), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("money"));
  EXPECT_TRUE(log.Contains("'money' is not saved"));
}

TEST_F(PrefStoreTest, ValuesSurviveReopeningWithAnyKeyText) {
  // Keys come from outside: quotes, SQL, an embedded NUL and non-ASCII text are all just keys.
  const std::string keys[] = {"money", "x'); DROP TABLE prefs; --", std::string("nul\0key", 7), "ключ", ""};
  {
    PrefStore store(File());
    ASSERT_TRUE(store.persistent());
    int n = 0;
    // Each key gets its own number, from 2147483647 for 'money' down to 2147483643 for the empty
    // key, so two keys that ran together would show as a wrong value.
    for (const auto& k : keys) store.SetInt(k, INT_MAX - n++);
    store.SetString("text", std::string("a\0b'\"", 5));
    store.SetInt("gone", 1);
    EXPECT_TRUE(store.Save());
    store.DeleteKey("gone");
  }  // closing commits the delete
  PrefStore store(File());
  int n = 0;
  for (const auto& k : keys) EXPECT_EQ(store.GetInt(k), INT_MAX - n++) << k;
  EXPECT_EQ(store.GetString("text"), std::string("a\0b'\"", 5));
  EXPECT_FALSE(store.HasKey("gone"));
  // The key with the embedded NUL must not have been cut at the NUL and stored under its first
  // three characters.
  EXPECT_FALSE(store.HasKey("nul"));
  test::RawDb raw(File());
  // Five keys from the array plus 'text'.
  EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), "6");
}

TEST_F(PrefStoreTest, WritesReachTheFileAtTheEndOfTheFrameInWalMode) {
  engine().AddSubsystem<PrefStore>(File());
  test::RawDb raw(File());
  EXPECT_EQ(raw.Query("PRAGMA journal_mode"), "wal");

  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "two");
  // The writes are still pending in the store, so the other connection finds an empty table until
  // the frame ends.
  EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), "0");
  Frames(1);
  EXPECT_EQ(raw.Query("SELECT int_value FROM prefs WHERE key = 'a'"), "1");
  EXPECT_EQ(raw.Query("SELECT text_value FROM prefs WHERE key = 'b'"), "two");
  EXPECT_EQ(engine().Get<PrefStore>()->pendingWrites(), 0u);

  // Save commits at once, without waiting for the frame to end.
  PlayerPrefs::SetInt("a", 2);
  PlayerPrefs::Save();
  EXPECT_EQ(raw.Query("SELECT int_value FROM prefs WHERE key = 'a'"), "2");
}

TEST_F(PrefStoreTest, StoredValuesOfTheWrongKindReadAsAbsentWithALogLine) {
  {
    PrefStore store(File());
    store.SetInt("good", 4);
  }
  {
    test::RawDb raw(File());
    // SQLite keeps all three in the integer column: 4294967296 is 2 to the 32nd, past what an int
    // holds, 'abc' stays text and 1.5 stays a real.
    ASSERT_TRUE(
        raw.Exec("INSERT INTO prefs VALUES ('huge', 4294967296, NULL), ('word', 'abc', NULL), ('real', 1.5, NULL)"));
  }
  LogCapture log;
  PrefStore store(File());
  EXPECT_EQ(store.GetInt("good"), 4);
  for (const char* key : {"huge", "word", "real"}) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_TRUE(log.Contains(std::string("'") + key + "'")) << key;
  }
  EXPECT_FALSE(store.movedAside());
  // Writing the key again replaces the bad row.
  store.SetInt("huge", 8);
  ASSERT_TRUE(store.Save());
  // The first store is still open, so this one can get the 8 only from the committed row.
  EXPECT_EQ(PrefStore(File()).GetInt("huge"), 8);
}

}  // namespace
}  // namespace vt
