/*
 * Covers how the garage's ownership flags are written as JSON and read back over flags that are
 * already set. Reading works member by member and place by place: what the document supplies in
 * the right type replaces the flag, and the rest keeps its earlier value. The return value and the
 * log tell whether anything had to be passed over.
 */
#include "state/garage_records.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "state_fixture.h"

namespace vt {
namespace {

using GarageRecordsTest = test::StateFixture;

// The flags a document is laid over; their mixed values make kept and replaced places
// distinguishable.
ListDataStore SceneFlags() { return {{true, false, false}, {true, false}, {true}}; }

TEST_F(GarageRecordsTest, OwnershipDocumentIsCompactInMemberOrderAndReadsBack) {
  ListDataStore owned{{true, false, true}, {false, true}, {true, false}};
  const std::string doc = owned.ToJson();
  EXPECT_EQ(doc, R"({"bus":[true,false,true],"steeringWheel":[false,true],"pedal":[true,false]})");

  PlayerPrefs::SetString("data_store", doc);
  ListDataStore read = SceneFlags();
  LogCapture log;
  EXPECT_TRUE(read.FromJsonOverwrite(PlayerPrefs::GetString("data_store")));
  EXPECT_EQ(read, owned);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(GarageRecordsTest, AbsentDocumentKeepsTheSceneFlags) {
  ListDataStore flags = SceneFlags();
  LogCapture log;
  // With nothing stored the call still returns true, unlike the malformed documents below.
  EXPECT_TRUE(flags.FromJsonOverwrite(PlayerPrefs::GetString("data_store")));
  EXPECT_EQ(flags, SceneFlags());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(GarageRecordsTest, MalformedDocumentKeepsWhatItCannotReadAndLogs) {
  struct Case {
    const char* doc;
    ListDataStore expected;
    const char* logged;
  };
  // In the last row the number 1 is not a bool, so place 1 keeps the scene's false while places 0
  // and 2 are taken.
  const Case cases[] = {
      {"{\"bus\":[true,", SceneFlags(), "malformed"},
      {"not json at all", SceneFlags(), "malformed"},
      {"[true,false]", SceneFlags(), "not a JSON object"},
      // Readable members are taken; the broken one keeps the scene flags.
      {R"({"bus":[false,true,true],"steeringWheel":"yes","pedal":[false]})",
       {{false, true, true}, {true, false}, {false}},
       "\"steeringWheel\" is not an array"},
      {R"({"bus":[false,true,true],"pedal":[false]})",
       {{false, true, true}, {true, false}, {false}},
       "\"steeringWheel\" is missing"},
      // A bad element keeps the scene flag at that place only.
      {R"({"bus":[false,1,true],"steeringWheel":[false,true],"pedal":[false]})",
       {{false, false, true}, {false, true}, {false}},
       "\"bus\" element 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    ListDataStore flags = SceneFlags();
    LogCapture log;
    // False does not mean untouched: readable members have been written by then.
    EXPECT_FALSE(flags.FromJsonOverwrite(c.doc));
    EXPECT_EQ(flags, c.expected);
    EXPECT_TRUE(log.Contains(c.logged));
  }
}

TEST_F(GarageRecordsTest, ShorterOrLongerArraysKeepOrAddFlags) {
  ListDataStore flags = SceneFlags();
  // The single bus flag replaces place 0 only, the third wheel flag is appended, and the empty
  // pedal array leaves {true}.
  EXPECT_TRUE(flags.FromJsonOverwrite(R"({"bus":[false],"steeringWheel":[false,true,true],"pedal":[]})"));
  EXPECT_EQ(flags, (ListDataStore{{false, false, false}, {false, true, true}, {true}}));
}

}  // namespace
}  // namespace vt
