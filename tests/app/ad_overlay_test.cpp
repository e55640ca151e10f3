// The stand-ins made visible: an interstitial the player closes, a video
// with its countdown and a skip whose result reaches the game.
#include "app/ad_overlay.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/adnet/video_ad_network.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt::app {
namespace {

// Puts the overlay above a canvas-wide game button. Tests start an ad, a video or a toast the way
// the game does, then ask which button a press would reach, to tell whether the overlay covers the
// game.
class AdOverlayTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    UISystem::Install(engine());
    PublisherSdkSettings s;
    s.autoCloseAfter.reset();  // as in a windowed run
    // No loading time, so an interstitial can be shown two frames after it was requested.
    s.load.delay = 0;
    sdk = &PublisherSdk::Install(engine(), s);
    overlay = AdOverlay::Create();
    // A game button under the overlay, over the whole canvas.
    GameObject* canvas = GameObject::Create("Game");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;
    // Counts presses that get through to the game; it fills the whole canvas, so a press that
    // leaks through anywhere is noticed.
    UI::CreateRect("Under", canvas, {0, 0, 1280, 720})->AddComponent<Button>()->onClick.AddListener([this] {
      ++underClicks;
    });
  }
  // Goes through the Java bridge with the current activity, so the call path is tested along with
  // the overlay.
  void Ad(const char* method, const char* placement) {
    JavaClass("b.a.AdConfig").CallStatic(method, placement, JavaBridge::Current()->activity());
  }
  PublisherSdk* sdk = nullptr;
  AdOverlay* overlay = nullptr;
  int underClicks = 0;
};

TEST_F(AdOverlayTest, InterstitialIsMarkedNamedAndClosedByThePlayer) {
  Frames(1);
  EXPECT_FALSE(overlay->interstitial->activeSelf());
  // Loading comes first, and the frames between let it complete before the show call.
  Ad("loadAds", "win_game");
  Frames(2);
  Ad("showAds", "win_game");
  Frames(2);
  ASSERT_TRUE(overlay->interstitial->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("AdOverlay/Interstitial/Marker")->GetComponent<Text>()->text, "ADVERTISEMENT");
  EXPECT_NE(overlay->placement->text.find("win_game"), std::string::npos);
  // It covers the game: a press in the middle reaches no game button.
  EXPECT_EQ(UI::FindButtonAt({640, 500}), nullptr);
  Seconds(30);
  EXPECT_EQ(sdk->showing(), "win_game");  // stays up until closed

  EXPECT_EQ(UI::ClickButton("AdOverlay/Interstitial/Close", true), "");
  Frames(2);
  EXPECT_FALSE(sdk->showing());
  EXPECT_FALSE(overlay->interstitial->activeSelf());
  // The same point finds a button again, so the closed overlay leaves nothing behind that blocks
  // presses.
  EXPECT_NE(UI::FindButtonAt({640, 500}), nullptr);
}

TEST_F(AdOverlayTest, VideoCountsDownAndItsSkipReachesTheCaller) {
  VideoAdNetwork& net = VideoAdNetwork::Of(engine());
  net.Initialize("1234567");
  std::optional<VideoResult> result;
  net.Show("rewardedVideo", [&](VideoResult r) { result = r; });
  Frames(1);
  ASSERT_TRUE(overlay->video->activeInHierarchy());
  EXPECT_EQ(overlay->countdown->text, "5");
  Seconds(2.05f);
  // About 2.95 s of the 5 are left, and the countdown rounds up: 3, not 2.
  EXPECT_EQ(overlay->countdown->text, "3");
  EXPECT_EQ(UI::FindButtonAt({640, 500}), nullptr);

  EXPECT_EQ(UI::ClickButton("AdOverlay/Video/Skip", true), "");
  // The result reaches the callback in the frames after the press, not during it.
  Frames(2);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, VideoResult::Skipped);
  EXPECT_FALSE(overlay->video->activeSelf());
  EXPECT_EQ(underClicks, 0);
}

TEST_F(AdOverlayTest, VideoLeftToRunFinishes) {
  VideoAdNetwork& net = VideoAdNetwork::Of(engine());
  net.Initialize("1234567");
  std::optional<VideoResult> result;
  net.Show("rewardedVideo", [&](VideoResult r) { result = r; });
  // A little more than the video's 5 s, with no press, so the result must be Finished.
  Seconds(5.2f);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, VideoResult::Finished);
  Frames(1);
  EXPECT_FALSE(overlay->video->activeSelf());
}

TEST_F(AdOverlayTest, ToastsShowForTwoSecondsEachInTurn) {
  // Both toasts are sent before a frame runs, so the second has to wait its turn and not replace
  // the first.
  JavaClass(AdOverlay::kToastClass).CallStatic(AdOverlay::kToastMethod, "1000 Coins Added...");
  JavaClass(AdOverlay::kToastClass).CallStatic(AdOverlay::kToastMethod, "Second");
  Frames(1);
  ASSERT_TRUE(overlay->toast->activeInHierarchy());
  EXPECT_EQ(overlay->toastText->text, "1000 Coins Added...");
  EXPECT_NE(UI::FindButtonAt({640, 620}), nullptr) << "a toast takes no presses";
  // 1.9 s is just inside the first toast's 2 s; the next 0.2 s crosses into the second, and 2.1 s
  // more outlasts that one as well.
  Seconds(1.9f);
  EXPECT_EQ(overlay->toastText->text, "1000 Coins Added...");
  Seconds(0.2f);
  EXPECT_EQ(overlay->toastText->text, "Second");
  Seconds(2.1f);
  EXPECT_FALSE(overlay->toast->activeSelf());
}

}  // namespace
}  // namespace vt::app
