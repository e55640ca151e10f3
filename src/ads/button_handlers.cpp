/*
 * Connects buttons to the ad manager and the rate popup. In Start a handler finds the Button on
 * its own object and adds its click method as a listener; a click then looks up the live manager
 * or popup and passes the call on, or does nothing when there is none. The rate handler also reads
 * a saved flag and listens for a successful rating to switch its button off.
 */
#include "ads/button_handlers.h"

#include "ads/ad_manager.h"
#include "ads/engagement_popups.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "state/pref_keys.h"

namespace vt {

namespace {

// Does nothing on an object without a Button. The listener holds a Ref, not a bare pointer, and
// looks it up at the click, so a button that outlives its handler calls nothing.
template <class H>
void Attach(H& handler, void (H::*action)()) {
  if (auto* b = handler.gameObject()->template GetComponent<Button>())
    b->onClick.AddListener([ref = Ref<H>(&handler), action] {
      if (H* h = ref.get()) (h->*action)();
    });
}

// Runs `action` on the live ad manager, if there is one.
template <class F>
void WithAds(F action) {
  if (AdManager* ads = AdManager::instance.get()) action(*ads);
}

void SetClickable(const Component& c, bool on) {
  if (auto* b = c.gameObject()->GetComponent<Button>()) b->interactable = on;
}

}  // namespace

void ShowLBHandler::Start() { Attach(*this, &ShowLBHandler::BuyClicked); }
void ShowLBHandler::BuyClicked() {
  WithAds([](AdManager& ads) { ads.ShowLeaderBoards(); });
}

void ShowAchHandler::Start() { Attach(*this, &ShowAchHandler::BuyClicked); }
void ShowAchHandler::BuyClicked() {
  WithAds([](AdManager& ads) { ads.ShowAchievements(); });
}

void FBLikeHandler::Start() { Attach(*this, &FBLikeHandler::BuyClicked); }
void FBLikeHandler::BuyClicked() {
  // RewardCoins is read at the click, not at Start, so a later change to it still counts.
  WithAds([this](AdManager& ads) { ads.FBLike(RewardCoins); });
}

void FBShareHandler::Start() { Attach(*this, &FBShareHandler::BuyClicked); }
void FBShareHandler::BuyClicked() {
  WithAds([this](AdManager& ads) { ads.FacebookShare(RewardCoins); });
}

void YoutubeSubscribeHandler::Start() { Attach(*this, &YoutubeSubscribeHandler::BuyClicked); }
void YoutubeSubscribeHandler::BuyClicked() {
  WithAds([this](AdManager& ads) { ads.YoutubeSubscribe(RewardCoins); });
}

void TwitterFollowHandler::Start() { Attach(*this, &TwitterFollowHandler::BuyClicked); }
void TwitterFollowHandler::BuyClicked() {
  WithAds([this](AdManager& ads) { ads.TwitterFollow(RewardCoins); });
}

void InstagramFollowHandler::Start() { Attach(*this, &InstagramFollowHandler::BuyClicked); }
void InstagramFollowHandler::BuyClicked() {
  WithAds([this](AdManager& ads) { ads.InstagramFollow(RewardCoins); });
}

void RateBtnHandler::OnEnable() {
  // The number returned is kept so that OnDisable can remove this same subscription.
  subscription_ = RatePage::SubscribeRateSuccess([ref = Ref<RateBtnHandler>(this)] {
    if (RateBtnHandler* h = ref.get()) h->RateSuccess();
  });
}

void RateBtnHandler::OnDisable() {
  RatePage::UnsubscribeRateSuccess(subscription_);
  subscription_ = 0;
}

void RateBtnHandler::Start() {
  // Without the saved key the game counts as unrated. Once rated, the click action is not attached
  // at all.
  if (PlayerPrefs::GetString(pref_key::IsRated, "false") == "true") {
    SetClickable(*this, false);
    return;
  }
  SetClickable(*this, true);
  Attach(*this, &RateBtnHandler::RateClicked);
}

void RateBtnHandler::RateClicked() {
  if (RatePage* page = RatePage::instance.get()) page->Open();
}

// Touches only the button; the saved flag that Start reads is not written here.
void RateBtnHandler::RateSuccess() { SetClickable(*this, false); }

void RateBtnHandler::RateFailure() { SetClickable(*this, true); }

}  // namespace vt
