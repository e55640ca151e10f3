/*
 * Checks that scheduled notifications survive a restart: they are kept in a file, read back by the
 * next engine and shown once their time has come. The test sets the clock's start and Seconds
 * moves it on, so a later run is a new engine with a larger clockStart on the same file. The show
 * callback collects titles and returns false, which makes the SDK list the notification in the
 * log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/java/push_util_desktop.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class PushUtilTest : public test::EngineFixture {
 protected:
  PushUtilTest() {
    // The process id and test name keep parallel runs apart, and a file left by an earlier run is
    // removed so that each test starts without a record.
    file_ = fs::temp_directory_path() / ("vt_push_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    fs::remove(file_);
  }
  ~PushUtilTest() override { fs::remove(file_); }
  PushUtil& Install(std::int64_t clock) {
    PushUtilSettings s;
    s.file = file_;
    s.clockStart = clock;
    s.show = [this](const std::string& title, const std::string&) {
      shown_.push_back(title);
      return false;  // as when no notification service answers
    };
    return PushUtil::Install(engine(), std::move(s));
  }
  static JavaValue Call(std::string_view method, JavaArgs args) {
    return JavaBridge::Current()->CallStatic(PushUtil::kClass, method, std::move(args));
  }
  static JavaObject Context() { return JavaBridge::Current()->activity().Call<JavaObject>("getApplicationContext"); }

  fs::path file_;
  std::vector<std::string> shown_;
};

TEST_F(PushUtilTest, ScheduledNotificationsAreKeptInTheDataFolderAndShownOnceWhenDue) {
  PushUtil& push = Install(1000);
  // The number before the tag is the delay in seconds: with a clock of 1000, the 40 given further
  // down makes 1040.
  Call("startSpecial", {Context(), 7, "T", "late", 1, 50, "b"});
  Call("start", {Context(), 5, "T", "soon", 1, 20, "a"});
  Call("start", {Context(), 9, "T", "gone", 1, 30, "c"});
  Call("CancelScheduledNotification", {JavaBridge::Current()->activity(), 9});
  Call("start", {Context(), 7, "T2", "again", 1, 40, "b"});  // the same identifier replaces
  // Identifier 9 was cancelled, leaving "a" due at 1020 and "b" due at 1040. Replacing 7 through
  // start also cleared the special mark that startSpecial had set.
  ASSERT_EQ(push.pending().size(), 2u);
  EXPECT_EQ(push.pending()[0].tag, "a");
  EXPECT_EQ(push.pending()[1].due, 1040);
  EXPECT_FALSE(push.pending()[1].special);
  EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));

  // A call that fits no signature is not answered, as a Java lookup would fail.
  LogCapture log;
  EXPECT_TRUE(Call("start", {Context(), "7", "T", "x", 1, 5, "d"}).isNone());
  EXPECT_EQ(push.pending().size(), 2u);

  // A start 30 s later shows "a" once (listed in the log when no desktop service answers).
  engine_ = std::make_unique<Engine>();
  engine_->log().SetStderr(false);
  LogCapture later;
  // At 1030 "a" is overdue and is shown during Install, while "b" waits for 1040.
  PushUtil& again = Install(1030);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(later.Contains("Notification \"a\" shown: T: soon"));
  EXPECT_TRUE(later.Contains("no desktop notification service answered"));
  // 1030 + 3 is still short of 1040; the 10 s that follow reach 1043.
  Seconds(3);
  EXPECT_EQ(shown_.size(), 1u);
  ASSERT_EQ(again.pending().size(), 1u);
  Seconds(10);  // "b" falls due while the game runs
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(again.pending().empty());
  Call("clearAllNotification", {Context()});
  EXPECT_TRUE(again.records().empty());
  EXPECT_TRUE(PushUtil::ReadPending(file_).empty());
}

TEST_F(PushUtilTest, ARecordThatIsNotOursStartsEmptyAndIsReplacedOnTheNextChange) {
  // The three records are cut-off JSON, an array instead of an object, and entries with a text id
  // and with 4294967296, which is one more than 32 bits can hold.
  for (const std::string& bad : {std::string("{\"notifications\":"), std::string("[]"),
                                 std::string(R"({"notifications":[{"id":"1","due":5},{"id":4294967296,"due":1}]})")}) {
    std::ofstream(file_) << bad;
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    LogCapture log;
    PushUtil& push = Install(1000);
    EXPECT_TRUE(push.records().empty()) << bad;
    EXPECT_TRUE(log.Contains("Notifications:")) << bad;
    std::string why;
    EXPECT_TRUE(PushUtil::ReadPending(file_, &why).empty());
    EXPECT_FALSE(why.empty()) << bad;
    // The first new notification replaces the bad record, so exactly one entry is read back.
    Call("start", {Context(), 1, "T", "x", 1, 60, "a"});
    EXPECT_EQ(PushUtil::ReadPending(file_).size(), 1u) << bad;
  }
}

}  // namespace
}  // namespace vt
