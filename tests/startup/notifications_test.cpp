// The return notifications at the start of the game: MyNotification over the
// notification plug-in's desktop stand-in, the stored identifiers, the
// launching tag and the first set-up record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/push_util_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "startup/my_notification.h"
#include "startup/notification_controller.h"
#include "startup/notification_data.h"
#include "startup/spl_page_control.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr std::int64_t kFirstStart = 1767225600;  // 2026-01-01 00:00 UTC

// Delay is in seconds from the start of the game that schedules the notification, so 86400 is one
// day.
struct Expected {
  const char* tag;
  std::int64_t delay;
  const char* text;
};
// Compared by index, so the rows must stay in the order of scheduling. Texts are matched exactly,
// including the trailing space of "day3" that "day10" lacks. The delay of "day15" is 1295000,
// which is 1000 seconds short of fifteen full days (1296000), so it must not be derived from the
// tag.
const Expected kSchedule[] = {
    {"day1", 86400, "Thank you for download my game. Do you want to play game now?"},
    {"day2", 172800, "Start game to get reward now !"},
    {"day3", 259200, "Hey! It's time for relax. "},
    {"day4", 345600, "Now you can get back to finish mission."},
    {"day5", 432000, "Go get your daily reward !"},
    {"day6", 518400, "Ready to return for an adventure ?"},
    {"day7", 604800, "Don't forget to relax your mind"},
    {"day10", 864000, "Hey! It's time for relax."},
    {"day15", 1295000, "Thank you for download my game.Do you want to play game now?"},
};

// One start of the game on a data folder: the preference store and the
// notification record on disk, the splash controller's first frame.
class GameStart {
 public:
  // Starts that are given the same folder share the preferences and the notification record, which
  // is how one start sees what the previous one left. The clock is passed in, so days can go by
  // without waiting.
  GameStart(const fs::path& dir, std::int64_t clock, const std::string& launchTag = "") {
    engine_->log().SetStderr(false);
    engine_->AddSubsystem<PrefStore>(dir / "prefs.sqlite");
    // With a silent SDK the splash controller gets no start answer, which keeps ads and the menu
    // out of these tests.
    PublisherSdk::Install(*engine_).settings().startSilent = true;
    VideoAdNetwork::Of(*engine_);
    PushUtilSettings push;
    push.file = dir / PushUtil::kFileName;
    push.clockStart = clock;
    // Collects what would appear on the desktop. Overdue notifications already arrive during
    // Install below, which works because desktop_ is constructed before this body runs.
    push.show = [this](const std::string& title, const std::string& text) {
      desktop_.push_back(title + ": " + text);
      return true;
    };
    push_ = &PushUtil::Install(*engine_, std::move(push));
    // Sets the tag as the launching intent would carry it. Without a tag the extra stays absent,
    // as in an ordinary start.
    if (!launchTag.empty()) JavaBridge::Current()->intentExtras()["call_back"] = launchTag;
  }
  // Quit runs before the members are destroyed, so desktop_ still exists if the show callback is
  // called while the engine shuts down.
  ~GameStart() { engine_->Quit(); }

  // The splash controller is created and runs its first frame.
  void Splash() {
    GameObject::Create("Splash")->AddComponent<splPageControl>();
    engine_->Step(1.f / 60);
  }
  PushUtil& push() { return *push_; }
  const std::vector<std::string>& desktop() const { return desktop_; }
  Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  PushUtil* push_ = nullptr;
  std::vector<std::string> desktop_;
};

class NotificationsTest : public test::EngineFixture {
 protected:
  NotificationsTest() {
    // Process id and test name keep parallel runs apart, and the removal below clears what an
    // aborted run with the same name may have left.
    dir_ = fs::temp_directory_path() / ("vt_notifications_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The static reference would otherwise carry over from an earlier test's engine.
    MyNotification::pluginActivity.reset();
  }
  // The starts are locals of the test body, so they have been destroyed by the time their folder
  // is removed.
  ~NotificationsTest() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(NotificationsTest, TwoStartsTenMinutesApartLeaveExactlyTheNineOfTheSecondInScheduleOrder) {
  std::vector<std::int32_t> firstIds;
  {
    GameStart first(dir_, kFirstStart);
    first.Splash();
    ASSERT_EQ(first.push().pending().size(), 9u);
    // Copied while the first start is alive, to be compared later with the identifiers that the
    // second start cancels.
    firstIds = NotificationData::GetInstance().notificationID;
  }
  const std::int64_t second = kFirstStart + 600;
  GameStart start(dir_, second);
  LogCapture log;
  start.Splash();

  const std::vector<NotificationRecord> pending = start.push().pending();
  ASSERT_EQ(pending.size(), 9u);
  const std::vector<std::int32_t> stored = NotificationData::GetInstance().notificationID;
  ASSERT_EQ(stored.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(pending[i].tag, kSchedule[i].tag);
    EXPECT_EQ(pending[i].text, kSchedule[i].text);  // byte for byte
    EXPECT_EQ(pending[i].title, "Vantorra");
    // Due times count from the second start: "day1" is due at 1767225600 + 600 + 86400 =
    // 1767312600. A notification left over from the first start would be 600 seconds early.
    EXPECT_EQ(pending[i].due, second + kSchedule[i].delay);
    EXPECT_TRUE(pending[i].special);
    EXPECT_EQ(pending[i].id, stored[i]);  // the stored list is in schedule order
  }
  EXPECT_EQ(pending.back().due, second + 1295000);
  // The first start's nine were cancelled one by one, by the stored identifiers.
  std::vector<std::int32_t> cancelled;
  // The identifier is the second argument of the cancel call. Comparing whole lists checks the
  // order and shows that none was cancelled twice or missed.
  for (const JavaCall& c : JavaBridge::Current()->recorder().CallsTo(MyNotification::PluginActivityClassName,
                                                                     "CancelScheduledNotification"))
    cancelled.push_back(c.args[1].AsInt());
  EXPECT_EQ(cancelled, firstIds);
  EXPECT_EQ(
      JavaBridge::Current()->recorder().CallsTo(MyNotification::PluginActivityClassName, "clearAllNotification").size(),
      1u);
  // The record on disk says the same, for `--notifications`.
  std::vector<NotificationRecord> onDisk = PushUtil::ReadPending(dir_ / PushUtil::kFileName);
  ASSERT_EQ(onDisk.size(), 9u);
  EXPECT_EQ(onDisk.back().due, second + 1295000);
  EXPECT_FALSE(log.Contains("shown"));  // nothing had fallen due
}

TEST_F(NotificationsTest, SendPushCallsThePluginWithTheContextTheIdAndTheOneThenStoresTheId) {
  GameStart start(dir_, kFirstStart);
  // Drops the calls made while starting, so the counts below cover just the two pushes.
  JavaBridge::Current()->recorder().Clear();
  // The flag selects the plug-in method: false calls "start", true calls "startSpecial". Both
  // identifiers join the same stored list.
  MyNotification::SendPush("Title", "Text", 90, false, "tag1");
  MyNotification::SendPush("Title", "Text", 120, true, "tag2");
  auto plain = JavaBridge::Current()->recorder().CallsTo(MyNotification::PluginActivityClassName, "start");
  auto special = JavaBridge::Current()->recorder().CallsTo(MyNotification::PluginActivityClassName, "startSpecial");
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(special.size(), 1u);
  EXPECT_TRUE(plain[0].answered);
  EXPECT_EQ(plain[0].args[0].type(), JavaType::AppContext);
  // Skips the context and the identifier, which is not known in advance and is checked by its
  // range below.
  EXPECT_EQ(JavaArgsToString({plain[0].args.begin() + 2, plain[0].args.end()}),
            "(\"Title\", \"Text\", 1, 90, \"tag1\")");
  const std::int32_t id1 = plain[0].args[1].AsInt(), id2 = special[0].args[1].AsInt();
  EXPECT_GE(id1, 0);
  EXPECT_LE(id1, 2147483646);
  EXPECT_THAT(NotificationData::GetInstance().notificationID, ElementsAre(id1, id2));
  MyNotification::CancelAllScheduleNotification();
  EXPECT_TRUE(start.push().pending().empty());
  // Cancelling writes an empty list and does not delete the key.
  EXPECT_EQ(PlayerPrefs::GetString("notification_data"), R"({"notificationID":[]})");
  auto cancel =
      JavaBridge::Current()->recorder().CallsTo(MyNotification::PluginActivityClassName, "CancelScheduledNotification");
  ASSERT_EQ(cancel.size(), 2u);
  EXPECT_EQ(cancel[0].args[0].type(), JavaType::Activity);  // the activity, not its context
}

TEST_F(NotificationsTest, ANotificationPastItsTimeIsShownOnceAtTheNextStartThenTheScheduleIsRebuilt) {
  {
    GameStart first(dir_, kFirstStart);
    first.Splash();
  }
  // Two days later: "day1" and "day2" have fallen due.
  GameStart later(dir_, kFirstStart + 2 * 86400 + 5, "day2");
  // Checked before Splash: the overdue ones are shown as the plug-in is installed, in order of
  // their due times.
  EXPECT_THAT(later.desktop(), ElementsAre("Vantorra: Thank you for download my game. Do you want to play game now?",
                                           "Vantorra: Start game to get reward now !"));
  LogCapture log;
  later.Splash();
  EXPECT_TRUE(log.Contains("Started from the notification \"day2\""));
  EXPECT_EQ(MyNotification::GetNotificationCallback(), "");  // read and removed
  EXPECT_EQ(later.desktop().size(), 2u);                     // shown once
  // The seven that were still waiting are replaced, not added to, so nine remain and not sixteen.
  EXPECT_EQ(later.push().pending().size(), 9u);
  EXPECT_EQ(later.push().records().size(), 9u);  // the shown ones were cleared
}

TEST_F(NotificationsTest, AStoredListNotWrittenByTheGameStillLetsTheStartScheduleItsNine) {
  {
    GameStart first(dir_, kFirstStart);
    // The first start never runs the splash, so the damaged list is all that the next start
    // inherits.
    PlayerPrefs::SetString("notification_data", std::string(100000, '[') + std::string(100000, ']'));
  }
  GameStart start(dir_, kFirstStart + 60);
  LogCapture log;
  start.Splash();
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_EQ(start.push().pending().size(), 9u);
  // Scheduling replaces the unreadable value, so the list can be read again afterwards.
  EXPECT_EQ(NotificationData::GetInstance().notificationID.size(), 9u);
}

TEST_F(NotificationsTest, TheFirstSetUpIsRecordedOnceAndOnlyWithAnAppIdOrAKnownCategory) {
  GameStart start(dir_, kFirstStart);
  auto* nc = GameObject::Create("Notifications")->AddComponent<NotificationController>();
  EXPECT_EQ(NotificationController::instance.get(), nc);
  // Without an app id or a known category nothing is stored, so a later call can still count as
  // the first set-up.
  nc->InitPush(8);  // no app id, no known category
  EXPECT_FALSE(PlayerPrefs::HasKey("firstTime"));
  nc->InitPush(3);
  EXPECT_EQ(PlayerPrefs::GetString("firstTime"), "false");
  const std::string first = PlayerPrefs::GetString("NotificationTime");
  // The time itself varies, so its form is checked: a 12-hour clock with two-digit minutes and
  // seconds.
  EXPECT_THAT(first, ::testing::MatchesRegex(R"([0-9]+/[0-9]+/[0-9]{4} [0-9]+:[0-9]{2}:[0-9]{2} (AM|PM))"));
  // A marker that no real time could equal. The last call does qualify through its app id, so an
  // unchanged marker proves that the record is written once.
  PlayerPrefs::SetString("NotificationTime", "kept");
  nc->pushAppId = "app";
  nc->InitPush(-1);
  EXPECT_EQ(PlayerPrefs::GetString("NotificationTime"), "kept");
}

TEST_F(NotificationsTest, AnOpenedPushMessageLogsItsCoinsAndSurvivesHostileData) {
  GameStart start(dir_, kFirstStart);
  auto* nc = GameObject::Create("Notifications")->AddComponent<NotificationController>();
  LogCapture log;
  // The amount may arrive as a number or as text holding digits, and both must be read.
  nc->HandleNotificationOpened(R"({"coins":250})");
  nc->HandleNotificationOpened(R"({"coins":"300"})");
  EXPECT_TRUE(log.Contains("coins 250"));
  EXPECT_TRUE(log.Contains("coins 300"));
  for (const std::string& bad :
       {std::string("not json"), std::string("[1]"), std::string(R"({"coins":"lots"})"),
        std::string(R"({"coins":)") + std::string(100000, '[') + std::string(100000, ']') + "}"})
    nc->HandleNotificationOpened(bad);
  // The two valid messages account for both lines, so none of the four bad ones logged any coins.
  EXPECT_EQ(log.Count("coins "), 2);
}

}  // namespace
}  // namespace vt
