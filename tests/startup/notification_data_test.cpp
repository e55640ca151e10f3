/*
 * Checks that the scheduled notifications' identifiers survive a round trip through the preference
 * store as JSON. A missing or empty value counts as an empty list, while a damaged one also gives
 * an empty list but leaves a log line.
 */
#include "startup/notification_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class NotificationDataTest : public test::EngineFixture {
 protected:
  NotificationDataTest() { engine().AddSubsystem<PrefStore>(); }
};

TEST_F(NotificationDataTest, StoresTheListAsJsonAndReadsItBack) {
  EXPECT_THAT(NotificationData::GetInstance().notificationID, IsEmpty());  // absent
  PlayerPrefs::SetString("notification_data", "");
  EXPECT_THAT(NotificationData::GetInstance().notificationID, IsEmpty());  // empty
  // Holds 17 twice and in no sorted order, so a store that sorted or dropped duplicates would
  // fail.
  NotificationData::SaveInstance({{17, 42, 0, 2147483646, 17}});
  EXPECT_EQ(PlayerPrefs::GetString("notification_data"), R"({"notificationID":[17,42,0,2147483646,17]})");
  EXPECT_THAT(NotificationData::GetInstance().notificationID, ElementsAre(17, 42, 0, 2147483646, 17));
  // Both ends of the signed 32-bit range are accepted and an unknown member is ignored. One step
  // beyond either end is refused in the next test.
  PlayerPrefs::SetString("notification_data", R"({"notificationID":[-2147483648,2147483647],"other":true})");
  EXPECT_THAT(NotificationData::GetInstance().notificationID, ElementsAre(-2147483648, 2147483647));
  PlayerPrefs::SetString("notification_data", "{}");
  EXPECT_THAT(NotificationData::GetInstance().notificationID, IsEmpty());
}

TEST_F(NotificationDataTest, AStoredValueNotWrittenByTheGameReadsAsAnEmptyListWithALogLine) {
  // A single bad identifier empties the whole list: [17,4.5] must not come back as [17].
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "notification"},
      {"cut short", R"({"notificationID":[17,4)"},
      {"not an object", "[17,42]"},
      {"a number", "17"},
      {"the list of the wrong type", R"({"notificationID":"17,42"})"},
      {"an identifier of the wrong type", R"({"notificationID":[17,"42"]})"},
      {"a fraction", R"({"notificationID":[17,4.5]})"},
      {"above 32 bits", R"({"notificationID":[17,2147483648]})"},
      {"below 32 bits", R"({"notificationID":[-2147483649]})"},
      {"far above 64 bits", R"({"notificationID":[18446744073709551616]})"},
      {"100,000 deep", R"({"notificationID":)" + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"megabytes long", R"({"notificationID":[)" +
                             [] {
                               std::string s;
                               // Each number fits in 32 bits, so it is the size, about 2.4 million
                               // characters, that gets this text refused.
                               for (int i = 0; i < 300000; ++i) s += (i ? ",1234567" : "1234567");
                               return s;
                             }() +
                             "]}"},
  };
  for (const auto& [what, text] : cases) {
    PlayerPrefs::SetString("notification_data", text);
    // A capture per case ties the log line to the value just stored.
    LogCapture log;
    EXPECT_THAT(NotificationData::GetInstance().notificationID, IsEmpty()) << what;
    EXPECT_TRUE(log.Contains("stored \"notification_data\" cannot be read")) << what;
  }
}

}  // namespace
}  // namespace vt
