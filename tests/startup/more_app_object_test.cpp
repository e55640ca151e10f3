/*
 * Checks how ParseMoreApps turns a JSON text into a list of promoted apps. Five text members are
 * read, absent ones become empty strings, and a text that breaks the rules yields an empty list
 * and one kind of log line, never a partial list.
 */
#include "startup/more_app_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class MoreAppObjectTest : public test::EngineFixture {};

TEST_F(MoreAppObjectTest, AnArrayOfFiveGivesFiveEntriesInArrayOrderWithTheFiveMembers) {
  std::string text = "[";
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    // The numbers 1 to 5 are woven into each member, so a swapped entry or a mixed-up member shows
    // in the comparison. The info and rating members are extras that must be ignored.
    text += (i > 1 ? "," : "") + std::string("{\"icon\":\"https://x.test/") + n + ".png\",\"name\":\"Game " + n +
            "\",\"id\":\"" + n + "\",\"package_name\":\"com.x.g" + n + "\",\"url\":\"https://x.test/g" + n +
            "\",\"info\":\"ignored\",\"rating\":5}";
  }
  text += "]";
  LogCapture log;
  std::vector<MoreAppObject> list = ParseMoreApps(text);
  ASSERT_EQ(list.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(list[i].name, "Game " + n);
    EXPECT_EQ(list[i].id, n);
    EXPECT_EQ(list[i].icon, "https://x.test/" + n + ".png");
    EXPECT_EQ(list[i].package_name, "com.x.g" + n);
    EXPECT_EQ(list[i].url, "https://x.test/g" + n);
    EXPECT_EQ(list[i].info, "");  // other members are not read
    EXPECT_EQ(list[i].status, "");
  }
  // A readable list is parsed without logging anything.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MoreAppObjectTest, AbsentMembersReadAsEmptyTextAndAnEmptyArrayIsAnEmptyList) {
  std::vector<MoreAppObject> list = ParseMoreApps(R"([{"name":"Only a name"},{}])");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Only a name");
  EXPECT_EQ(list[0].url, "");
  EXPECT_EQ(list[1].name, "");
  EXPECT_TRUE(ParseMoreApps("[]").empty());
}

TEST_F(MoreAppObjectTest, MalformedOrHostileTextsLeaveTheListEmptyWithALogLine) {
  // One bad element discards the whole list: the cases with a valid "A" first must give zero
  // entries, not one. The deep text guards against a parser that recurses until the stack runs
  // out.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "[{\"name\":"},
      {"an object, not an array", R"({"name":"Game"})"},
      {"a text, not an array", R"("[]")"},
      {"an element that is not an object", R"([{"name":"A"}, "B"])"},
      {"a member of the wrong type", R"([{"name":"A"},{"name":7}])"},
      {"a nested member", R"([{"url":{"href":"https://x.test"}}])"},
      {"100,000 deep", std::string(100000, '[') + std::string(100000, ']')},
      {"two megabytes", "[{\"name\":\"" + std::string(2 << 20, 'x') + "\"}]"},
      {"ten thousand entries", "[" +
                                   [] {
                                     std::string s;
                                     // An empty object is a valid entry, and the text is just
                                     // 30,001 characters long, so it is the number of entries that
                                     // gets this case refused.
                                     for (int i = 0; i < 10000; ++i) s += (i ? ",{}" : "{}");
                                     return s;
                                   }() +
                                   "]"},
  };
  for (const auto& [what, text] : cases) {
    // Created anew for each case, so a line logged by an earlier one cannot satisfy the check.
    LogCapture log;
    EXPECT_TRUE(ParseMoreApps(text).empty()) << what;
    EXPECT_TRUE(log.Contains("More apps: the list cannot be read")) << what;
  }
}

}  // namespace
}  // namespace vt
