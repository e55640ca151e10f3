/*
 * Offers the social networks in rotation, with the turn and the record of opened pages kept in the
 * preference store. Open reveals the panel, fills the coin labels and lets GetBtnDisplay choose a
 * button; a click hands the reward to the ad manager and chooses again. The stored turn runs one
 * ahead of the button on show, so that the next choice, even after a restart, begins with the
 * following network.
 */
#include "ads/social_btns_controller.h"

#include <array>

#include "ads/ad_manager.h"
#include "ads/popup_entrance.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

constexpr int kNetworks = 4;

// The preference key that records each network's page as opened, by button type.
constexpr std::array<const char*, kNetworks> kUsedKeys = {pref_key::FacebookUsed, pref_key::YoutubeUsed,
                                                          pref_key::TwitterUsed, pref_key::InstagramUsed};

// The type must lie in 0..3, since it indexes the key table unchecked; GetBtnDisplay tests the
// stored value first. A key never written reads as "false" and so counts as unused.
bool Unused(int type) { return PlayerPrefs::GetString(kUsedKeys[static_cast<size_t>(type)], "false") == "false"; }

void ShowCoins(const Ref<Text>& label, int coins) {
  if (Text* t = label.get()) t->text = std::to_string(coins);
}

}  // namespace

void SocialBtnsController::Awake() {
  instance = this;
  SetShown(Panel, false);
}

// Clears the shared reference only while it still names this object, so a controller that has
// taken over stays registered.
void SocialBtnsController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool SocialBtnsController::IsShowing() const { return IsShown(Panel); }

void SocialBtnsController::Open() {
  SetShown(Panel, true);
  ShowCoins(FBCoinsTxt, FBRewardCoins);
  ShowCoins(YoutubeCoinsTxt, YoutubeRewardCoins);
  ShowCoins(TwitterCoinsTxt, TwitterRewardCoins);
  ShowCoins(InstagramCoinsTxt, InstagramRewardCoins);
  BtnType = PlayerPrefs::GetInt(pref_key::ScocialBtnType, 0);
  // Choosing also moves the stored turn on, so opening the panel again offers the following unused
  // network.
  GetBtnDisplay();
}

void SocialBtnsController::Close() { SetShown(Panel, false); }

void SocialBtnsController::GetBtnDisplay() {
  const std::array<const Ref<GameObject>*, kNetworks> buttons = {&FacebookBtn, &YoutubeBtn, &TwitterBtn, &InstagramBtn};
  // Each pass either shows a button or moves on by one, so one round of the four ends it.
  for (int pass = 0; pass <= kNetworks; ++pass) {
    // Five passes are needed at worst. With 4 stored and only Instagram unused, the passes read 4,
    // 0, 1, 2 and 3, and the fifth shows the button.
    for (const Ref<GameObject>* b : buttons) SetShown(*b, false);
    IsFoundPossibility = false;
    bool anyUnused = false;
    for (int t = 0; t < kNetworks; ++t) anyUnused = anyUnused || Unused(t);
    if (!anyUnused) return;
    BtnType = PlayerPrefs::GetInt(pref_key::ScocialBtnType, 0);
    if (BtnType >= 0 && BtnType < kNetworks && Unused(BtnType)) {
      SetShown(*buttons[static_cast<size_t>(BtnType)], true);
      IsFoundPossibility = true;
      // The store may now hold 4, after Instagram; the next choice turns that into 0.
      PlayerPrefs::SetInt(pref_key::ScocialBtnType, BtnType + 1);
      return;
    }
    // A stored value outside 0..3 (4 after Instagram, or a damaged store) starts again at Facebook.
    const int next = BtnType >= 0 && BtnType < kNetworks - 1 ? BtnType + 1 : 0;
    PlayerPrefs::SetInt(pref_key::ScocialBtnType, next);
  }
}

void SocialBtnsController::FacebookBtnClick() {
  // The ad manager is called before the new choice, so a page recorded as opened during the call
  // is already skipped. Without an ad manager the click just moves on to the next button.
  if (AdManager* ads = AdManager::instance.get()) ads->FBLike(FBRewardCoins);
  GetBtnDisplay();
}

void SocialBtnsController::YoutubeBtnClick() {
  if (AdManager* ads = AdManager::instance.get()) ads->YoutubeSubscribe(YoutubeRewardCoins);
  GetBtnDisplay();
}

void SocialBtnsController::TwitterBtnClick() {
  if (AdManager* ads = AdManager::instance.get()) ads->TwitterFollow(TwitterRewardCoins);
  GetBtnDisplay();
}

void SocialBtnsController::InstagramBtnClick() {
  if (AdManager* ads = AdManager::instance.get()) ads->InstagramFollow(InstagramRewardCoins);
  GetBtnDisplay();
}

}  // namespace vt
