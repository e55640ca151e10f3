// The engagement popups with the keyboard and the gamepad alone: the focus
// stays inside the popup on screen, A or Enter presses, B or Escape closes.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/engagement_popups.h"
#include "app/gamepad_navigation.h"
#include "app/pad_fixture.h"
#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "scenes/ad_popups.h"
#include "state/pref_keys.h"

namespace vt::app {
namespace {

class AdPopupsNavigationTest : public test::PadFixture {
 protected:
  void SetUp() override {
    engine().AddSubsystem<PrefStore>();
    Network::Of(engine()).settings().reachable = true;
    InstallPad();
    PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    scenes::BuildAdPopups();
    GameObject::Create("AdManager")->AddComponent<AdManager>();
    // A page behind the popups, with a button of its own.
    GameObject* page = GameObject::Create("Page");
    page->AddComponent<Canvas>();
    GameObject* behind = UI::CreateRect("Behind", page, {40, 40, 200, 80});
    behind->AddComponent<Image>();
    behind->AddComponent<Button>()->onClick.AddListener([this] { ++behindClicks_; });
    input->SetGamepadConnected(true);
    Frames(1);
  }
  // Every press here leaves two frames after the release.
  void Press(GamepadButton b) { PadFixture::Press(b, 2); }

  int behindClicks_ = 0;
};

TEST_F(AdPopupsNavigationTest, ThePadRatesWithFiveStarsAndTheFocusStaysInThePopup) {
  RatePage* rate = RatePage::instance.get();
  rate->Open();
  Seconds(0.6f);  // in place after its entrance
  Press(GamepadButton::DpadDown);
  EXPECT_EQ(Focus(), "Star3");  // the widget nearest the middle
  Press(GamepadButton::DpadRight);
  Press(GamepadButton::DpadRight);
  EXPECT_EQ(Focus(), "Star5");
  Press(GamepadButton::A);
  EXPECT_TRUE(rate->RateBtn->activeSelf());
  Press(GamepadButton::DpadDown);
  EXPECT_EQ(Focus(), "RateBtn");
  // Left of the rate button there is nothing of the popup, and the page behind is covered.
  Press(GamepadButton::DpadLeft);
  Press(GamepadButton::DpadLeft);
  EXPECT_NE(Focus(), "Behind");
  Press(GamepadButton::DpadDown);
  EXPECT_EQ(Focus(), "RateBtn");
  Press(GamepadButton::A);
  EXPECT_FALSE(rate->IsShowing());
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::IsRated), "true");
  EXPECT_EQ(behindClicks_, 0);
}

TEST_F(AdPopupsNavigationTest, BOrEscapeClosesTheSharePopupAndEnterPressesItsButton) {
  SharePage* share = SharePage::instance.get();
  share->Open();
  Seconds(0.6f);
  Press(GamepadButton::B);
  EXPECT_FALSE(share->IsShowing());
  share->Open();
  Seconds(0.6f);
  Tap(KeyCode::Escape);
  EXPECT_FALSE(share->IsShowing());
  share->Open();
  Seconds(3.2f);  // its close button has grown in
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focus(), "ShareBtn");
  Tap(KeyCode::Return);
  EXPECT_FALSE(share->IsShowing());
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::IsFBShared), "true");
  EXPECT_EQ(behindClicks_, 0);
}

}  // namespace
}  // namespace vt::app
