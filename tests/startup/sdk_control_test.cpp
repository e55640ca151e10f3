/*
 * Checks that the SDK, interstitial and banner controls turn method calls into static Java calls,
 * and that the SDK's proxy callbacks come back as C++ events. The desktop SDK answers the calls
 * according to its settings, while the bridge's recorder keeps them for comparison as text.
 * Answers reach the handlers in a later frame on the main thread, so a test lets time pass before
 * it looks at events. Where ad events are expected, setAdListener is called before loadAds.
 */
#include "startup/sdk_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/net/network.h"
#include "startup/banner_ad_control.h"
#include "startup/interstitial_ad_control.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

// Installs the desktop SDK on the fixture's engine before the test body runs. Through sdk_ a test
// chooses delays, codes and failures, and does so before the call that they are meant to affect.
class SdkControlTest : public test::EngineFixture {
 protected:
  SdkControlTest() : sdk_(&PublisherSdk::Install(engine())) {}
  JavaRecorder& recorder() { return JavaBridge::Current()->recorder(); }
  // The static calls made, without the reads of the activity field.
  std::vector<std::string> StaticCalls() {
    std::vector<std::string> out;
    for (const auto& c : recorder().calls())
      if (c.kind == JavaCallKind::Static) out.push_back(c.ToString());
    return out;
  }
  PublisherSdk* sdk_;
};

TEST_F(SdkControlTest, EachOperationMakesItsOneStaticCallWithTheCurrentActivity) {
  SDKControl sdkControl;
  InterstitialAdControl inter;
  BannerAdControl banner;
  // op runs one control method; call is the text of the single static call it may record, with the
  // activity and proxies written as placeholders.
  struct Case {
    std::function<void()> op;
    std::string call;
  };
  // The lambdas refer to the three controls above, which outlive the loop. In the initSDK row the
  // leading 183 is added by the control, as the caller passes only the three strings.
  const std::vector<Case> cases = {
      {[&] { sdkControl.initializeFacbookAds(); }, "b.a.App.initializeF(<activity>)"},
      {[&] { sdkControl.setDefaultAdsAllParam("admob", "ca-app/1", 1, 1, 0, 0, 0, 0); },
       "b.a.AdConfig.setDefaultAds(<activity>, \"admob\", \"ca-app/1\", 1, 1, 0, 0, 0, 0)"},
      {[&] { sdkControl.initSDK("A1", "1:2:android:f", "KEY"); },
       "b.a.App.init(183, <activity>, \"A1\", \"1:2:android:f\", \"KEY\", <proxy b.a.RequestListener>)"},
      {[&] { sdkControl.OnPause(); }, "b.a.App.onPause()"},
      {[&] { sdkControl.OnResume(); }, "b.a.App.onResume()"},
      {[&] { sdkControl.isExitAdsLoad(); }, "b.a.AdConfig.isExitAdLoaded()"},
      {[&] { sdkControl.showExitAds(); }, "b.a.AdConfig.showExitAds(<activity>)"},
      {[&] { sdkControl.showTest("hello"); }, "b.a.AdConfig.showTest(<activity>, \"hello\")"},
      {[&] { sdkControl.getMoreApp(); }, "b.a.AdConfig.getMoreApp(<activity>)"},
      {[&] { inter.setAdListener(); }, "b.a.AdConfig.setAdListener(<proxy b.a.AdsListener>)"},
      {[&] { inter.loadAds("start_app"); }, "b.a.AdConfig.loadAds(\"start_app\", <activity>)"},
      {[&] { inter.showAds("win_game"); }, "b.a.AdConfig.showAds(\"win_game\", <activity>)"},
      {[&] { inter.loadAndShowAds("game_over"); }, "b.a.AdConfig.loadAndShowAds(\"game_over\", <activity>)"},
      {[&] { banner.showBanner(1); }, "b.a.AdConfig.showBanner(<activity>, 1)"},
      {[&] { banner.hideBanner(); }, "b.a.AdConfig.hideBanner(<activity>)"},
  };
  for (const Case& c : cases) {
    // Calls pile up in the recorder, so without this the second case would also find the first
    // one's call and fail the exact match.
    recorder().Clear();
    c.op();
    EXPECT_THAT(StaticCalls(), ElementsAre(c.call));
    for (const auto& call : recorder().calls()) {
      EXPECT_TRUE(call.answered) << call.ToString();  // the stand-in takes every call as made
      for (const auto& arg : call.args)
        if (arg.type() == JavaType::Activity) {
          // The text shows just <activity>, so the object itself is compared here.
          EXPECT_EQ(arg.AsObject(), JavaBridge::Current()->activity());
        }
    }
  }
}

TEST_F(SdkControlTest, StartRaisesOnFinishOnceWithTheSdkCodeAndText) {
  // An answer after one second is still out at 0.5 s and has long arrived at 5.5 s, when the
  // second check is made.
  sdk_->settings().startDelay = 1;
  sdk_->settings().startCode = 7;
  sdk_->settings().startText = "ok";
  SDKControl sdkControl;
  std::vector<SDKInitListenerEventArgs> got;
  std::vector<const SDKControl*> senders;
  sdkControl.initSDK("A", "B", "C");
  // Subscribed after the call, as the splash does: the answer comes later.
  sdkControl.onFinish.Add([&](SDKControl& sender, const SDKInitListenerEventArgs& e) {
    got.push_back(e);
    senders.push_back(&sender);
  });
  Seconds(0.5f);
  EXPECT_TRUE(got.empty());
  Seconds(5);
  // An ASSERT, because got[0] below must not be read from an empty vector; the exact size also
  // rules out a second answer.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].paramInt, 7);
  EXPECT_EQ(got[0].paramString, "ok");
  // Compared by address: the handler receives the very control that made the call, not a copy.
  EXPECT_THAT(senders, ElementsAre(&sdkControl));
}

TEST_F(SdkControlTest, FailedStartThrowsAndRaisesNothing) {
  sdk_->settings().initException = "SDK missing";
  SDKControl sdkControl;
  int finished = 0;
  sdkControl.onFinish.Add([&](SDKControl&, const SDKInitListenerEventArgs&) { ++finished; });
  // Catching by hand gives access to the message, and ADD_FAILURE reports an initSDK that returns
  // normally.
  try {
    sdkControl.initSDK("A", "B", "C");
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_STREQ(e.what(), "SDK missing");
  }
  // Long enough for a late answer to show up, had the failed start left one pending.
  Seconds(10);
  EXPECT_EQ(finished, 0);
}

TEST_F(SdkControlTest, AdEventsCarryThePlacementAndError) {
  // This placement answers after 0.1 s with an error, ahead of win_game, which keeps the default
  // settings. That is why the error comes first in the expected events although back is requested
  // second.
  sdk_->settings().placements["back"] = {0.1f, AdLoadOutcome::Error, "No fill"};
  InterstitialAdControl inter;
  std::vector<std::string> events;
  // Builds a handler that writes its event as one line, such as "error [] back No fill". name is
  // captured by value because the parameter is gone by the time the event is raised.
  auto record = [&](const char* name) {
    return [&events, name](InterstitialAdControl&, const AdListenerEventAgr& e) {
      events.push_back(std::string(name) + " [" + e.adsType + "] " + e.param + " " + e.error);
    };
  };
  inter.AdLoaded.Add(record("loaded"));
  inter.AdError.Add(record("error"));
  inter.AdDismissed.Add(record("dismissed"));
  inter.setAdListener();
  inter.loadAds("win_game");
  inter.loadAds("back");
  Seconds(1);
  inter.showAds("win_game");
  inter.showAds("back");  // failed to load: nothing
  Frames(3);
  // The placement name travels in param, while adsType stays empty. The loaded and dismissed lines
  // end in a space because their error text is empty.
  EXPECT_THAT(events, ElementsAre("error [] back No fill", "loaded [] win_game ", "dismissed [] win_game "));
  EXPECT_THAT(sdk_->shown(), ElementsAre("win_game"));
}

TEST_F(SdkControlTest, HandlersOfADestroyedOwnerAndOfARemovedSubscriptionDoNotRun) {
  InterstitialAdControl inter;
  GameObject* splash = GameObject::Create("splash");
  int owned = 0, removed = 0, kept = 0;
  // Passing splash as the owner ties the subscription to that object's life.
  inter.AdLoaded.Add([&](InterstitialAdControl&, const AdListenerEventAgr&) { ++owned; }, splash);
  const int id = inter.AdLoaded.Add([&](InterstitialAdControl&, const AdListenerEventAgr&) { ++removed; });
  inter.AdLoaded.Add([&](InterstitialAdControl&, const AdListenerEventAgr&) { ++kept; });
  inter.AdLoaded.Remove(id);
  inter.setAdListener();
  GameObject::Destroy(splash);
  inter.loadAds("start_app");
  Seconds(2);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(kept, 1);
  // One is left: the subscription of the destroyed owner has gone from the list and is not merely
  // skipped.
  EXPECT_EQ(inter.AdLoaded.count(), 1);
}

TEST_F(SdkControlTest, CallbacksFromAnSdkThreadRaiseEventsOnTheMainThread) {
  sdk_->settings().startSilent = true;  // the test answers instead
  SDKControl sdkControl;
  InterstitialAdControl inter;
  std::vector<std::thread::id> threads;
  sdkControl.onFinish.Add(
      [&](SDKControl&, const SDKInitListenerEventArgs&) { threads.push_back(std::this_thread::get_id()); });
  inter.AdError.Add(
      [&](InterstitialAdControl&, const AdListenerEventAgr&) { threads.push_back(std::this_thread::get_id()); });
  sdkControl.initSDK("A", "B", "C");
  inter.setAdListener();
  // The proxy is the sixth argument of init, at index 5 after 183, the activity and three strings;
  // for setAdListener it is the only one. at() throws if the call was not recorded.
  auto requestListener = recorder().CallsTo("b.a.App", "init").at(0).args.at(5).AsProxy();
  auto adsListener = recorder().CallsTo("b.a.AdConfig", "setAdListener").at(0).args.at(0).AsProxy();

  std::thread sdkThread([&] {
    requestListener->Invoke("onFinish", {0, "started"});
    adsListener->Invoke("onError", {"start_app", "timeout"});
  });
  // Joining first means that threads is not read while the other thread may still write to it, and
  // that a handler run directly by Invoke would already have left its id there.
  sdkThread.join();
  EXPECT_TRUE(threads.empty());
  // The callbacks have been waiting for the main thread and are delivered in this frame.
  Frames(1);
  EXPECT_THAT(threads, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
}

TEST_F(SdkControlTest, ControlGoneBeforeItsAnswerIsSafe) {
  // Declared outside the block, so the counter is still valid if a handler were to run after the
  // controls are gone.
  int finished = 0;
  {
    // Both controls are destroyed at the end of this block, while the answers to initSDK and
    // loadAds are still outstanding.
    SDKControl sdkControl;
    sdkControl.onFinish.Add([&](SDKControl&, const SDKInitListenerEventArgs&) { ++finished; });
    sdkControl.initSDK("A", "B", "C");
    InterstitialAdControl inter;
    inter.setAdListener();
    inter.loadAds("start_app");
  }
  Seconds(5);
  EXPECT_EQ(finished, 0);
}

TEST_F(SdkControlTest, MoreAppsTextOrNone) {
  SDKControl sdkControl;
  EXPECT_EQ(sdkControl.getMoreApp(), std::nullopt);
  sdk_->settings().moreApps = "[{\"name\":\"A\"}]";
  // The text is handed on as the SDK gives it, with no parsing of the JSON.
  EXPECT_EQ(sdkControl.getMoreApp(), "[{\"name\":\"A\"}]");
  sdk_->settings().moreApps = "";
  EXPECT_EQ(sdkControl.getMoreApp(), "");  // empty text is text, not none
}

TEST_F(SdkControlTest, ExitAdShownOnlyWhenLoaded) {
  SDKControl sdkControl;
  EXPECT_FALSE(sdkControl.isExitAdsLoad());
  sdk_->settings().exitAdLoaded = true;
  // The same control sees the change, since the state is asked of the SDK on each call.
  EXPECT_TRUE(sdkControl.isExitAdsLoad());
  sdkControl.showExitAds();
  EXPECT_EQ(sdk_->exitAdsShown(), 1);
}

TEST_F(SdkControlTest, RateGameOpensTheStorePageOfTheActivitysPackage) {
  auto& net = Network::Of(engine());
  // The id at the end of the expected address comes from this name, which shows that it is read
  // from the activity.
  JavaBridge::Current()->SetPackageName("com.vantorra.test");
  SDKControl sdkControl;
  sdkControl.RateGame();
  ASSERT_EQ(net.openedUrls().size(), 1u);
  EXPECT_EQ(net.openedUrls()[0], "https://play.google.com/store/apps/details?id=com.vantorra.test");
  EXPECT_EQ(recorder().CallsTo(JavaBridge::kActivityClass, "getPackageName").size(), 1u);
}

}  // namespace
}  // namespace vt
