/*
 * Calls the desktop publisher SDK through its Java class names and compares what its listeners
 * receive. Install sets the delays and outcomes, then Init, SetAdListener and Ad make the Java
 * calls. Answers never come inside the call that asks for them, so each test asks, advances time
 * with Frames or Seconds, and only then reads the listener's lines. The SDK object is read
 * directly for state such as the loaded placements and the ad now showing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

// Records every callback a listener receives, with the frame it came in.
class RecordingListener : public JavaProxy {
 public:
  explicit RecordingListener(std::string name) : JavaProxy(std::move(name)) {}
  std::vector<std::string> lines;
  std::vector<long long> frames;

 protected:
  // Stores the method name followed by the formatted argument list, for example onError("back",
  // "timeout"), so that one string comparison covers both.
  void OnInvoke(const std::string& method, const JavaArgs& args) override {
    lines.push_back(method + JavaArgsToString(args));
    frames.push_back(Time::frameCount());
  }
};

class PublisherSdkTest : public test::EngineFixture {
 protected:
  // The settings are moved into the SDK, so a test that wants to change them later has to go
  // through sdk_->settings().
  PublisherSdk& Install(PublisherSdkSettings s = {}) {
    sdk_ = &PublisherSdk::Install(engine(), std::move(s));
    return *sdk_;
  }
  JavaObject Activity() { return JavaBridge::Current()->activity(); }
  // Makes a new listener for each start, so its lines belong to that start alone. The listener has
  // to be the last argument: a string in its place fits no signature.
  std::shared_ptr<RecordingListener> Init() {
    auto l = std::make_shared<RecordingListener>("b.a.RequestListener");
    JavaClass("b.a.App").CallStatic("init", 183, Activity(), "ANALYTICS", "1:2:android:3", "KEY", l);
    return l;
  }
  std::shared_ptr<RecordingListener> SetAdListener() {
    auto l = std::make_shared<RecordingListener>("b.a.AdsListener");
    JavaClass("b.a.AdConfig").CallStatic("setAdListener", l);
    return l;
  }
  // The placement goes first and the activity second; the other way round the call is not
  // answered.
  void Ad(const char* method, const char* placement) {
    JavaClass("b.a.AdConfig").CallStatic(method, placement, Activity());
  }
  PublisherSdk* sdk_ = nullptr;
};

TEST_F(PublisherSdkTest, StartAnswersOnceAfterItsDelayInRealTimeWhileGameTimeStands) {
  PublisherSdkSettings s;
  s.startDelay = 2.f;
  s.startCode = 3;
  s.startText = "started";
  Install(s);
  // Game time now stands still, so an answer can only come from a delay counted in real time.
  Time::SetTimeScale(0);
  auto listener = Init();
  EXPECT_TRUE(listener->lines.empty());  // never inside the call

  // 1.9 s is short of the 2 s delay; the 0.2 s that follow make 2.1 s and pass it.
  Seconds(1.9f);
  EXPECT_TRUE(listener->lines.empty());
  EXPECT_FALSE(sdk_->started());
  Seconds(0.2f);
  EXPECT_THAT(listener->lines, ElementsAre("onFinish(3, \"started\")"));
  EXPECT_TRUE(sdk_->started());
  // The long wait would bring out a second answer if the start were repeated.
  Seconds(10);
  EXPECT_EQ(listener->lines.size(), 1u);
}

TEST_F(PublisherSdkTest, SilentStartNeverAnswersAndAFailedStartThrows) {
  PublisherSdkSettings silent;
  silent.startSilent = true;
  Install(silent);
  auto listener = Init();
  Seconds(30);
  EXPECT_TRUE(listener->lines.empty());
  EXPECT_FALSE(sdk_->started());

  // settings() changes the SDK already installed, so the next Init throws without a new Install.
  sdk_->settings().startSilent = false;
  sdk_->settings().initException = "no Play services";
  EXPECT_THROW(Init(), JavaException);
  Seconds(30);
  EXPECT_FALSE(sdk_->started());
  // Both starts are recorded, the silent one at index 0 and the one that threw at index 1.
  auto inits = JavaBridge::Current()->recorder().CallsTo("b.a.App", "init");
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[1].error, "no Play services");
}

TEST_F(PublisherSdkTest, EachLoadGetsOneAnswerByItsPlacementScript) {
  PublisherSdkSettings s;
  // win_game has no entry of its own and uses this default delay; the entries below give their
  // placement its own delay, outcome and error text.
  s.load.delay = 1.f;
  s.placements["back"] = {0.5f, AdLoadOutcome::Error, "timeout"};
  s.placements["start_app"] = {0.f, AdLoadOutcome::Silent, ""};
  Install(s);
  auto listener = SetAdListener();
  Ad("loadAds", "win_game");
  Ad("loadAds", "back");
  Ad("loadAds", "start_app");
  Ad("loadAds", "win_game");
  EXPECT_TRUE(listener->lines.empty());

  // After 0.75 s only the 0.5 s error for back is due. The two 1 s loads of win_game follow later
  // with one answer each, and start_app stays silent.
  Seconds(0.75f);
  EXPECT_THAT(listener->lines, ElementsAre("onError(\"back\", \"timeout\")"));
  Seconds(10);
  EXPECT_THAT(listener->lines,
              ElementsAre("onError(\"back\", \"timeout\")", "onLoaded(\"win_game\")", "onLoaded(\"win_game\")"));
  EXPECT_TRUE(sdk_->isLoaded("win_game"));
  EXPECT_FALSE(sdk_->isLoaded("back"));
  EXPECT_FALSE(sdk_->isLoaded("start_app"));
}

TEST_F(PublisherSdkTest, ShowNeedsALoadedAdConsumesItAndCountsIt) {
  Install();
  auto listener = SetAdListener();
  Ad("showAds", "win_game");  // nothing loaded
  Frames(2);
  EXPECT_TRUE(sdk_->shown().empty());
  EXPECT_FALSE(sdk_->showing());

  Ad("loadAds", "win_game");
  Ad("loadAds", "back");
  Seconds(1);
  Ad("showAds", "game_over");  // another placement's ad is not shown
  Ad("showAds", "win_game");
  // The ad counts as showing as soon as showAds returns, while its onDismissed has to wait for a
  // frame.
  EXPECT_EQ(sdk_->showing(), "win_game");
  Frames(2);  // closes by itself at once in headless runs
  EXPECT_FALSE(sdk_->showing());
  Ad("showAds", "win_game");  // the load was used up
  Ad("showAds", "back");
  Frames(2);
  EXPECT_THAT(sdk_->shown(), ElementsAre("win_game", "back"));
  // Only ads that were really shown send onDismissed. The refused shows add no line at all, not
  // even an error.
  EXPECT_THAT(listener->lines, ElementsAre("onLoaded(\"win_game\")", "onLoaded(\"back\")", "onDismissed(\"win_game\")",
                                           "onDismissed(\"back\")"));
}

TEST_F(PublisherSdkTest, ShownAdStaysUpUntilClosedWhenNotClosingByItself) {
  PublisherSdkSettings s;
  // Without a value the ad never closes by itself, so only Close ends it.
  s.autoCloseAfter.reset();
  s.load.delay = 0;
  Install(s);
  auto listener = SetAdListener();
  Ad("loadAds", "win_game");
  Ad("loadAds", "back");
  Frames(2);
  Ad("showAds", "win_game");
  Ad("showAds", "back");  // one at a time: not shown, and still loaded
  Seconds(60);
  EXPECT_EQ(sdk_->showing(), "win_game");
  EXPECT_THAT(listener->lines, ElementsAre("onLoaded(\"win_game\")", "onLoaded(\"back\")"));

  sdk_->Close();
  // Nothing is showing any more, so the second Close must not send another onDismissed; the size
  // of 3 below checks that.
  sdk_->Close();
  Frames(1);
  EXPECT_FALSE(sdk_->showing());
  EXPECT_EQ(listener->lines.back(), "onDismissed(\"win_game\")");
  EXPECT_EQ(listener->lines.size(), 3u);
  EXPECT_TRUE(sdk_->isLoaded("back"));
  EXPECT_THAT(sdk_->shown(), ElementsAre("win_game"));
}

TEST_F(PublisherSdkTest, LoadAndShowShowsOnlyWhatLoaded) {
  PublisherSdkSettings s;
  s.placements["back"] = {0.2f, AdLoadOutcome::Error, "No fill"};
  Install(s);
  auto listener = SetAdListener();
  Ad("loadAndShowAds", "game_over");
  Ad("loadAndShowAds", "back");
  Seconds(2);
  EXPECT_THAT(sdk_->shown(), ElementsAre("game_over"));
  // The order follows the delays and not the calls: back fails after 0.2 s, before game_over has
  // loaded.
  EXPECT_THAT(listener->lines,
              ElementsAre("onError(\"back\", \"No fill\")", "onLoaded(\"game_over\")", "onDismissed(\"game_over\")"));
}

TEST_F(PublisherSdkTest, AnswersGoToTheListenerSetLastAndNoneWithoutOne) {
  Install();
  LogCapture log;
  Ad("loadAds", "start_app");
  Seconds(1);
  EXPECT_TRUE(log.Contains("no ad listener for onLoaded"));
  auto first = SetAdListener();
  Ad("loadAds", "win_game");
  // Replaces the first listener while the load is pending. The answer goes to the listener set
  // when it falls due, not to the one set when the load was requested.
  auto second = SetAdListener();
  Seconds(1);
  EXPECT_TRUE(first->lines.empty());
  EXPECT_THAT(second->lines, ElementsAre("onLoaded(\"win_game\")"));
}

TEST_F(PublisherSdkTest, ExitAdMoreAppsAndBanner) {
  Install();
  JavaClass ad("b.a.AdConfig");
  // By default no exit ad is loaded, so showExitAds counts nothing, and getMoreApp has no list to
  // return and gives none.
  EXPECT_FALSE(ad.CallStatic<bool>("isExitAdLoaded"));
  ad.CallStatic("showExitAds", Activity());
  EXPECT_EQ(sdk_->exitAdsShown(), 0);
  EXPECT_TRUE(ad.CallStatic("getMoreApp", Activity()).isNone());

  sdk_->settings().exitAdLoaded = true;
  sdk_->settings().moreApps = "[{\"name\":\"Other\"}]";
  EXPECT_TRUE(ad.CallStatic<bool>("isExitAdLoaded"));
  ad.CallStatic("showExitAds", Activity());
  EXPECT_EQ(sdk_->exitAdsShown(), 1);
  EXPECT_EQ(ad.CallStatic<std::string>("getMoreApp", Activity()), "[{\"name\":\"Other\"}]");

  ad.CallStatic("showBanner", Activity(), 2);
  EXPECT_TRUE(sdk_->bannerVisible());
  EXPECT_EQ(sdk_->bannerPosition(), 2);
  ad.CallStatic("hideBanner", Activity());
  EXPECT_FALSE(sdk_->bannerVisible());
  EXPECT_TRUE(sdk_->shown().empty());  // exit ads are not interstitial placements
}

TEST_F(PublisherSdkTest, CallsThatFitNoSignatureAreNotAnswered) {
  Install();
  auto listener = SetAdListener();
  LogCapture log;
  JavaClass("b.a.AdConfig").CallStatic("loadAds", Activity(), "win_game");  // arguments swapped
  JavaClass("b.a.AdConfig").CallStatic("loadAds", "win_game");              // no activity
  JavaClass("b.a.App").CallStatic("init", 183, Activity(), "a", "b", "c");  // no listener
  Seconds(3);
  EXPECT_TRUE(listener->lines.empty());
  // setAdListener is the one call here that fits a signature. The other three are recorded too,
  // but as unanswered.
  for (const auto& call : JavaBridge::Current()->recorder().calls())
    if (call.method != "setAdListener") {
      EXPECT_FALSE(call.answered) << call.ToString();
    }
  EXPECT_EQ(log.Count("Java: not found, skipped"), 3);
}

TEST_F(PublisherSdkTest, PendingAnswersEndWithTheEngine) {
  Install();
  auto listener = SetAdListener();
  Ad("loadAds", "win_game");
  // Replaces the engine while the answer is pending. Seconds below steps the new engine, which
  // must not deliver what the old one owed.
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  engine_->log().SetStderr(false);
  Seconds(2);
  EXPECT_TRUE(listener->lines.empty());
}

}  // namespace
}  // namespace vt
