// The coins-added popup drawn in the window: after a delayed reward it sits
// in the middle of the screen over a dimmed game, its gold band on top, and
// its close button, pressed with the mouse, closes it. Skipped when no
// display opens. With VT_SCREENSHOT_DIR set, the frame is kept there as
// coins_added_popup.png.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ads/ad_manager.h"
#include "ads/coins_added_popup.h"
#include "ads/engagement_popups.h"
#include "app/screenshot.h"
#include "app/window_input.h"
#include "app/window_run.h"
#include "platform/core/scene_manager.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "state/pref_keys.h"

namespace vt::app {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const Picture& p, int x, int y) {
  const auto& px = p.Pixels();
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

class CoinsAddedPopupWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::UseOffscreenWindowWithoutDisplay(); }
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("vt-coins-popup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    options.dataDir = dir.string();
    options.offline = true;
    options.seed = 7;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  Options options;
};

TEST_F(CoinsAddedPopupWindowTest, DelayedRewardOpensThePopupOverTheGameAndTheMouseClosesIt) {
  WindowRun run(options, /*startRace=*/false, /*hidden=*/true);
  if (!run.ok()) GTEST_SKIP() << "no display: " << run.error();
  // To the menu, past the start-up interstitial and the first launch's welcome gift.
  PublisherSdk* sdk = PublisherSdk::Of(run.engine());
  for (int i = 0; i < 900 && SceneManager::GetActiveScene().name != "Menu"; ++i) {
    if (sdk && sdk->showing()) sdk->Close();
    if (WelcomeGiftPage* gift = WelcomeGiftPage::instance.get(); gift && gift->IsShowing()) gift->claimBtnClick();
    run.Frame(1 / 60.f);
  }
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Menu");
  for (int i = 0; i < 30; ++i) run.Frame(1 / 60.f);
  AdManager* ads = AdManager::instance.get();
  ASSERT_NE(ads, nullptr);
  const int before = PlayerPrefs::GetInt(pref_key::money, 1);
  ads->AddCoinsWithDelay(0.5f, 500, AdManager::RewardDescType::Rating);
  Picture shot;
  // The wait, the entrance and the close button's 2.5 s.
  for (int i = 0; i < 250; ++i) {
    if (sdk && sdk->showing()) sdk->Close();
    ASSERT_TRUE(run.Frame(1 / 60.f, i == 249 ? &shot : nullptr));
  }
  CoinsAddedPopUp* popup = CoinsAddedPopUp::instance.get();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isOpen());
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::money, 0), before + 500);
  if (const char* keep = std::getenv("VT_SCREENSHOT_DIR")) {
    std::string error;
    EXPECT_TRUE(WritePng(std::filesystem::path(keep) / "coins_added_popup.png", shot, &error)) << error;
  }

  // Window and canvas are both 1280x720: canvas points are pixels.
  ASSERT_EQ(shot.width, 1280);
  const Rgb band = At(shot, 640, 160);
  EXPECT_GT(band.r, 200);
  EXPECT_GT(band.g, 150);
  EXPECT_LT(band.b, 120);
  const Rgb box = At(shot, 420, 540);
  EXPECT_LT(box.r, 80);
  EXPECT_GT(box.b, 60);
  const Rgb corner = At(shot, 20, 700);  // the game behind, dimmed
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 80);

  // A click on the close button, sent as SDL events.
  test::ClickCanvas(run, popup->CloseBtn->GetComponent<UIRect>()->CanvasCenter());
  EXPECT_FALSE(popup->isOpen());
}

}  // namespace
}  // namespace vt::app
