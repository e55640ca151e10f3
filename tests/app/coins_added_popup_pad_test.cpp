// The coins-added popup with a gamepad and the keyboard: the focus stays on
// the popup's buttons over the page behind it, A presses the focused one, B
// (the back key) closes the popup and the page behind never sees it.
#include <gtest/gtest.h>

#include "ads/coins_added_popup.h"
#include "app/gamepad_navigation.h"
#include "app/pad_fixture.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "scenes/coins_added_popup_layout.h"

namespace vt::app {
namespace {

class CoinsAddedPopupPadTest : public test::PadFixture {
 protected:
  void SetUp() override {
    engine().AddSubsystem<PrefStore>();
    InstallPad();
    GameObject* page = GameObject::Create("Page");
    page->AddComponent<Canvas>();
    GameObject* behind = UI::CreateRect("Behind", page, {540, 480, 200, 80});
    behind->AddComponent<Image>();
    behind->AddComponent<Button>()->onClick.AddListener([this] { ++behindClicks; });
    popup = scenes::BuildCoinsAddedPopUp(GameObject::Create("AdManager"));
    input->SetGamepadConnected(true);
    Frames(1);
  }
  CoinsAddedPopUp* popup = nullptr;
  int behindClicks = 0;
};

TEST_F(CoinsAddedPopupPadTest, FocusStaysOnThePopupAndAOrBCloseIt) {
  popup->Open(500, AdManager::RewardDescType::Rating);
  Seconds(0.5f);
  // Before the close button has grown in, the video button is the one reachable.
  Press(GamepadButton::DpadDown);
  EXPECT_EQ(Focus(), "WatchVideoBtn");
  Press(GamepadButton::DpadUp);
  EXPECT_EQ(Focus(), "WatchVideoBtn");
  Seconds(3);
  Press(GamepadButton::DpadUp);
  EXPECT_EQ(Focus(), "CloseBtn");
  Press(GamepadButton::A);
  EXPECT_FALSE(popup->isOpen());
  EXPECT_EQ(behindClicks, 0);

  // B is the back key: it closes the popup once the close button is there.
  popup->Open(500, AdManager::RewardDescType::Rating);
  Press(GamepadButton::B);
  EXPECT_TRUE(popup->isOpen());
  Seconds(3);
  Press(GamepadButton::B);
  EXPECT_FALSE(popup->isOpen());
  // With the popup gone, the focus reaches the page again.
  Press(GamepadButton::DpadDown);
  EXPECT_EQ(Focus(), "Behind");
}

}  // namespace
}  // namespace vt::app
