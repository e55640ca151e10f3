/*
 * Trades coins for a multiplayer bet and moves between pages. PayStake takes the coins before
 * anything else changes, so a refused stake leaves this page open and BetAmount at its earlier
 * value. The bet is static and therefore outlives the page that set it. Back and Btn_Revival need
 * no stake.
 */
#include "menu/select_multi_level.h"

#include <string_view>

#include "ads/rewarded_video.h"
#include "menu/menu.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_links.h"
#include "menu/menu_manager.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "race_pages/page_log.h"
#include "startup/interstitial_ad_control.h"
#include "state/store_manager.h"

namespace vt {

void SelectMultiLevel::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("SelectMultiLevel");
  Menu::isSinglePlayer = false;
}

void SelectMultiLevel::Close() { gameObject()->SetActive(false); }

void SelectMultiLevel::PayStake(int amount) {
  if (!StoreManager::CHECK_AND_DEDUCTCOINS(amount)) {
    menu_links::OpenNotEnoughCoins();
    return;
  }
  Close();
  if (MenuManager* pages = MenuManager::Obj.get()) pages->ShowUpgrade();
  BetAmount = amount;
}

void SelectMultiLevel::Back() {
  // The menu is shown before the interstitial is asked for, and a scene without a MenuManager or
  // MenuDemoControl skips just that step.
  if (MenuManager* pages = MenuManager::Obj.get()) pages->ShowMenu();
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) {
    if (control->interAdControl) control->interAdControl->showAds("back");
    control->time_load();
  }
}

void SelectMultiLevel::Btn_Revival() {
  if (!RewardedVideoCanShow()) return;
  VideoAds::Show(
      kRewardedVideoPlacement,
      [](VideoResult result) {
        // Any other result leaves the wallet and the time scale as they were.
        if (std::string_view(VideoResultName(result)) != "Finished") return;
        Time::SetTimeScale(1);
        StoreManager::ADDCOINS(1000);
      },
      this);
}

}  // namespace vt
