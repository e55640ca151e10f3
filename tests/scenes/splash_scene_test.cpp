// The splash scene's hand-off to the menu, over the real build list and the
// publisher SDK's desktop stand-in, whatever order its answers come in.
#include "scenes/splash_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ads/ad_config_settings.h"
#include "ads/ad_manager.h"
#include "ads/engagement_popups.h"
#include "ads/xml_reader.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/gameservices/local_game_services.h"
#include "platform/input/input_system.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/push_util_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"
#include "startup/constant_sdk.h"
#include "startup/my_notification.h"
#include "startup/play_services_controller.h"
#include "startup/spl_page_control.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::scenes {
namespace {

using ::testing::ElementsAre;

// A test adjusts the SDK's settings before Boot, because the splash scene starts the SDK as it
// loads. It then advances simulated time and judges the result by the active scene, the ads shown
// and the number of menu loads.
class SplashSceneTest : public test::EngineFixture {
 protected:
  SplashSceneTest() {
    engine().AddSubsystem<PrefStore>();
    Network::Of(engine()).settings().reachable = true;
    InputSystem::Install(engine());
    UISystem::Install(engine());
    sdk_ = &PublisherSdk::Install(engine());
    PushUtil::Install(engine());
    LocalGameServices::Install(engine());
    VideoAdNetwork::Of(engine());
    test::ResetSharedState();
    // These statics outlive the engine, so values left by an earlier test would otherwise leak
    // into this one.
    ConstantSdk::sdkControl.reset();
    ConstantSdk::listMoreApp.reset();
    MyNotification::pluginActivity.reset();
    RegisterBuildList();
    // Counting the loads is needed because the scene name alone cannot tell one menu load from
    // two, and the hand-off must happen once.
    SceneManager::AddSceneLoaded([this](const SceneInfo& s) {
      if (s.name == kMenuScene) ++menuLoads_;
    });
  }
  // A later launch, unless told otherwise: the first one's welcome gift holds the hand-off.
  void Boot(bool firstLaunch = false) {
    // Written before the load so that the scene already finds the gift claimed and does not wait
    // for it.
    if (!firstLaunch) PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    SceneManager::LoadSceneImmediately(kSplashScene);
    Frames(1);
  }
  std::string Scene() { return SceneManager::GetActiveScene().name; }
  GameObject* Popup() { return GameObject::FindIncludingInactive("popupNetwork"); }
  bool PopupShown() { return Popup() && Popup()->activeInHierarchy(); }
  // Needs a loaded splash scene: the lookup result is used without a null check. Inactive objects
  // are included because the button sits in a popup that starts hidden.
  Button* StartButton() { return GameObject::FindIncludingInactive("btnStartGame")->GetComponent<Button>(); }
  // Loads of the splash's "start_app" (the menu asks for its own placements).
  int AdLoadsAsked() {
    // The recorder holds loads for other placements too, so the first argument is compared to
    // count just the splash's own requests.
    int n = 0;
    for (const JavaCall& c : JavaBridge::Current()->recorder().CallsTo(PublisherSdk::kAdConfigClass, "loadAds"))
      n += c.args[0].AsString() == "start_app" ? 1 : 0;
    return n;
  }

  // Belongs to the fixture's first engine. Tests that replace engine_ install the SDK again and
  // use that call's result instead of this pointer.
  PublisherSdk* sdk_;
  int menuLoads_ = 0;
};

TEST_F(SplashSceneTest, ATitleScreenWithTheGamesNameALoadingIndicatorAndAHiddenPopup) {
  // One frame is too short for the SDK to answer, so the title screen is still up for these
  // checks.
  Boot();
  EXPECT_EQ(Scene(), kSplashScene);
  EXPECT_EQ(GameObject::Find("Title")->GetComponent<Text>()->text, "VANTORRA");
  EXPECT_TRUE(GameObject::Find("LoadingBar")->activeInHierarchy());
  EXPECT_FALSE(PopupShown());
  // The process objects came with it, once.
  ASSERT_NE(AdManager::instance.get(), nullptr);
  ASSERT_NE(PlayServicesController::instance.get(), nullptr);
  EXPECT_EQ(PlayServicesController::instance->UnlockAchievementsInLvls.size(), 10u);
  // The start-up identifiers reach the SDK from the build's settings.
  auto init = JavaBridge::Current()->recorder().CallsTo(PublisherSdk::kAppClass, "init");
  ASSERT_EQ(init.size(), 1u);
  // Lengths are compared, not contents, so the identifiers need not be repeated here.
  EXPECT_EQ(init[0].args[2].AsString().size(), 20u);
  EXPECT_EQ(init[0].args[3].AsString().size(), 39u);
  EXPECT_EQ(init[0].args[4].AsString().size(), 39u);
  EXPECT_TRUE(VideoAdNetwork::Of(engine()).isInitialized());
}

TEST_F(SplashSceneTest, SdkStartAndAdLoadWithinSevenSecondsShowTheAdAndOpenTheMenuWithoutThePopup) {
  LogCapture log;
  Boot();
  Seconds(2);
  EXPECT_EQ(Scene(), kMenuScene);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_THAT(sdk_->shown(), ElementsAre("start_app"));
  EXPECT_TRUE(log.Contains("Finish init sdk 0  Init success"));
  // This brings the clock to about 12 seconds, past the seven-second limit. A timer still running
  // after the hand-off would show the popup or load the menu again here.
  Seconds(10);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_FALSE(log.Contains("Network popup shown"));
  ASSERT_NE(AdManager::instance.get(), nullptr);  // survives the load
  EXPECT_TRUE(AdManager::instance->gameObject()->survivesSceneLoad());
}

TEST_F(SplashSceneTest, ASilentSdkShowsThePopupAfterSevenSecondsAndItsButtonOpensTheMenuOnce) {
  sdk_->settings().startSilent = true;
  Boot();
  // The two waits bracket the limit: 6.9 seconds is just before it, and 7.1 is just after.
  Seconds(6.9f);
  EXPECT_FALSE(PopupShown());
  Seconds(0.2f);
  ASSERT_TRUE(PopupShown());
  // One expired timer has added the button's handler once. Compare the test with both timers,
  // where the count is 2.
  EXPECT_EQ(StartButton()->onClick.listenerCount(), 1);
  EXPECT_EQ(UI::ClickButton(*StartButton(), true), "");
  EXPECT_EQ(UI::ClickButton(*StartButton(), true), "");  // a second click in the same frame
  Frames(2);
  EXPECT_EQ(Scene(), kMenuScene);
  EXPECT_EQ(menuLoads_, 1);
  // The ad is requested after the SDK reports its start, so a silent SDK leads to no request at
  // all.
  EXPECT_EQ(AdLoadsAsked(), 0);
}

TEST_F(SplashSceneTest, AnSdkThatStartsAfterThePopupStillAsksForTheAdAndShowsItBeforeTheMenu) {
  sdk_->settings().startDelay = 8;
  Boot();
  // At 7.5 seconds the popup is up, but the SDK starts at 8, so no ad has been requested yet. The
  // next wait ends at 8.7, which leaves about 0.7 seconds for the ad to load and show.
  Seconds(7.5f);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(AdLoadsAsked(), 0);
  Seconds(1.2f);
  EXPECT_EQ(AdLoadsAsked(), 1);
  EXPECT_THAT(sdk_->shown(), ElementsAre("start_app"));
  EXPECT_EQ(Scene(), kMenuScene);
  EXPECT_EQ(menuLoads_, 1);
}

TEST_F(SplashSceneTest, AButtonHoldingTheHandlerFromBothTimersOpensTheMenuOnce) {
  sdk_->settings().startDelay = 8;
  sdk_->settings().placements["start_app"].outcome = AdLoadOutcome::Silent;
  Boot();
  // The first timer ends at 7 seconds and the SDK starts at 8. The total of 15.7 leaves 7.7
  // seconds for the ad's own timer to run out as well, so the button gets its handler twice.
  Seconds(8.5f + 7.2f);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(StartButton()->onClick.listenerCount(), 2);
  EXPECT_EQ(UI::ClickButton(*StartButton(), true), "");
  Frames(2);
  // Both handlers run on that one click, so the hand-off has to ignore the second request.
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_TRUE(sdk_->shown().empty());
}

TEST_F(SplashSceneTest, TheFirstLaunchsWelcomeGiftComesBeforeTheMenu) {
  // The claimed mark stays unset, which makes this a first launch with the gift page open.
  Boot(true);
  WelcomeGiftPage* gift = WelcomeGiftPage::instance.get();
  ASSERT_NE(gift, nullptr);
  EXPECT_TRUE(gift->IsShowing());
  // The ad answers and shows; the menu waits for the claim, however long it takes.
  Seconds(20);
  // The ad has come and gone, yet the splash stays: the hand-off needs the ad's end and the claim,
  // and either one alone is not enough.
  EXPECT_THAT(sdk_->shown(), ElementsAre("start_app"));
  EXPECT_EQ(Scene(), kSplashScene);
  EXPECT_EQ(menuLoads_, 0);
  ASSERT_EQ(UI::ClickButton("AdPopups/WelcomeGiftPage/Page/PopUp/ClaimBtn", true), "");
  Frames(2);
  EXPECT_EQ(Scene(), kMenuScene);
  EXPECT_EQ(menuLoads_, 1);
  // The pointer taken before the hand-off is used after the menu has loaded, so the gift page must
  // outlive the splash scene.
  EXPECT_FALSE(gift->IsShowing());
  Seconds(10);
  EXPECT_EQ(menuLoads_, 1);
}

TEST_F(SplashSceneTest, AFailingAdOpensTheMenuWithoutIt) {
  // The fields are delay, outcome and message. After half a second the load fails, and the message
  // appears in the log line checked below.
  sdk_->settings().placements["start_app"] = {0.5f, AdLoadOutcome::Error, "No fill"};
  LogCapture log;
  Boot();
  Seconds(2);
  EXPECT_EQ(Scene(), kMenuScene);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_TRUE(sdk_->shown().empty());
  EXPECT_TRUE(log.Contains("Start ad failed: No fill"));
}

TEST_F(SplashSceneTest, AThrowingStartLogsTheCrashAndOpensTheMenuAtOnce) {
  sdk_->settings().initException = "no native library";
  LogCapture log;
  Boot();
  EXPECT_TRUE(log.Contains("Crash : no native library"));
  // Boot runs a single frame, so a start that throws goes to the menu without waiting for a timer.
  EXPECT_EQ(Scene(), kMenuScene);
  Seconds(10);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_FALSE(log.Contains("Network popup shown"));  // timer 1 was stopped
}

TEST_F(SplashSceneTest, AnAdAnsweringAfterAnotherLoaderAskedForTheMenuHasNoEffect) {
  // Another loader (the ad manager) asks in the frame before the ad's answer.
  Boot();
  // At 1.4 seconds the ad has been requested but has not answered. The assertion below confirms
  // the request, so the answer falls into the 0.3 seconds after the other loader's call.
  Seconds(1.4f);
  ASSERT_EQ(AdLoadsAsked(), 1);
  // Index 1 is the menu, as the count of one menu load confirms. The ad's answer must then neither
  // show an ad nor request a second load.
  SceneManager::LoadScene(1);
  Seconds(0.3f);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_TRUE(sdk_->shown().empty());
}

TEST_F(SplashSceneTest, AnAdLoadedAfterThePopupsButtonOpenedTheMenuIsNotShown) {
  sdk_->settings().startDelay = 8;
  sdk_->settings().placements["start_app"].delay = 2;
  Boot();
  // The SDK starts at 8 seconds and the ad needs 2 more, so it answers at about 10. The click
  // comes at 8.5 and the last wait ends at 11.5, after that answer.
  Seconds(8.5f);  // popup up, SDK started, ad on its way
  ASSERT_TRUE(PopupShown());
  ASSERT_EQ(AdLoadsAsked(), 1);
  UI::ClickButton(*StartButton(), true);
  Seconds(3);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_TRUE(sdk_->shown().empty());
}

TEST_F(SplashSceneTest, EnterOrThePadsAPressesThePopupsButton) {
  for (bool pad : {false, true}) {
    // A fresh engine for each pass keeps key state, timers and the opened menu of the first pass
    // out of the second. Everything the scene needs has to be installed again on it.
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    engine().AddSubsystem<PrefStore>();
    InputSystem& in = InputSystem::Install(engine());
    UISystem::Install(engine());
    PublisherSdk::Install(engine()).settings().startSilent = true;
    RegisterBuildList();
    Boot();
    Seconds(7.2f);
    ASSERT_TRUE(PopupShown());
    if (pad)
      in.SetGamepadButton(GamepadButton::A, true);
    else
      in.KeyDown(KeyCode::Return);
    Frames(2);
    EXPECT_EQ(Scene(), kMenuScene) << (pad ? "pad" : "Enter");
  }
}

TEST_F(SplashSceneTest, TheMoreAppsListIsFilledWhenTheSdkHasStarted) {
  // An unset text means that the SDK offers none, and an unset count means that the list must stay
  // unset. That differs from a count of 0, where a list exists but is empty.
  struct Case {
    std::optional<std::string> text;
    std::optional<size_t> entries;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},  // no text: the list stays none
      {R"([{"name":"A","url":"https://a.test"},{"name":"B"},{"name":"C"},{"name":"D"},{"name":"E"}])", 5},
      {R"({"name":"A"})", 0},  // cannot be read: empty
      {R"([{"name":["A"]}])", 0},
  };
  for (const Case& c : cases) {
    // The list is static and would still hold the previous case's result, which would fail the
    // check made before the SDK starts.
    ConstantSdk::listMoreApp.reset();
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    engine().AddSubsystem<PrefStore>();
    PublisherSdk::Install(engine()).settings().moreApps = c.text;
    RegisterBuildList();
    Boot();
    EXPECT_FALSE(ConstantSdk::listMoreApp.has_value());  // not before the SDK has started
    Seconds(1.2f);
    // Stops the test on a mismatch, since the size check below dereferences the list.
    ASSERT_EQ(ConstantSdk::listMoreApp.has_value(), c.entries.has_value()) << c.text.value_or("none");
    if (c.entries) {
      EXPECT_EQ(ConstantSdk::listMoreApp->size(), *c.entries);
    }
  }
  EXPECT_NE(ConstantSdk::sdkControl, nullptr);
}

TEST_F(SplashSceneTest, TheAdManagerReadsTheConfigurationOnlyInARunThatNamesItsHost) {
  // No AdConfigSettings subsystem was added, so the ad manager must come up without a reader
  // component.
  Boot();
  ASSERT_NE(AdManager::instance.get(), nullptr);
  EXPECT_EQ(AdManager::instance->gameObject()->GetComponent<XMLReader>(), nullptr);
}

TEST_F(SplashSceneTest, ANamedConfigurationHostGivesTheAdManagerItsReader) {
  // Added before Boot, because the ad manager is created with the splash scene and looks for its
  // host then.
  engine().AddSubsystem<AdConfigSettings>("https://config.example");
  // Offline, so that the reader makes no request off this machine.
  Network::Of(engine()).settings().reachable = false;
  LogCapture log;
  Boot();
  EXPECT_EQ(log.Count("No Internet Connection to get XML data"), 2);
  AdManager* ads = AdManager::instance.get();
  ASSERT_NE(ads, nullptr);
  EXPECT_NE(ads->gameObject()->GetComponent<XMLReader>(), nullptr);
  // The address is the configured host followed by a fixed path.
  EXPECT_EQ(ads->AllCommonUrl, "https://config.example/ads2018/allcomman.xml");
  EXPECT_TRUE(ads->gameObject()->survivesSceneLoad());
}

}  // namespace
}  // namespace vt::scenes
