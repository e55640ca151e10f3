/*
 * Runs the welcome gift, rate and share popups and makes further copies of the rate popup. Each
 * popup hides its page in Awake, shows it through PopupEntrance in Open and polls the back key in
 * Update. Closing the gift calls LoadFirstScene on the ad manager, while closing the other two
 * only hides their page. The rate and share buttons store a "true" mark, may ask the ad manager
 * for coins and then close. Rate subscribers are static, so they hear a rating made on any
 * RatePage, copies included.
 */
#include "ads/engagement_popups.h"

#include <vector>

#include "ads/ad_manager.h"
#include "ads/popup_entrance.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

// The scene's text stays when the configuration gave none.
void ShowDesc(const Ref<Text>& desc, const std::string& text) {
  if (Text* t = desc.get(); t && !text.empty()) t->text = text;
}

}  // namespace

// Welcome gift. -------------------------------------------------------------

int WelcomeGiftPage::ExecutionOrder() const { return kPopupExecutionOrder; }

void WelcomeGiftPage::Awake() {
  instance = this;
  SetShown(Page, false);
}

void WelcomeGiftPage::OnDestroy() {
  // Only the registered object clears the reference, so the end of an older one leaves a newer
  // registration in place.
  if (instance.get() == this) instance.reset();
}

bool WelcomeGiftPage::IsShowing() const { return IsShown(Page); }

void WelcomeGiftPage::Open() {
  // claimBtnClick leaves the button off, so each opening has to turn it on again.
  if (Button* b = ClaimBtn.get()) b->interactable = true;
  PopupEntrance(Page.get(), PopUp.get());
}

void WelcomeGiftPage::claimBtnClick() {
  // Turned off before Close, so that a second click on the button cannot start LoadFirstScene
  // again.
  if (Button* b = ClaimBtn.get()) b->interactable = false;
  Close();
}

void WelcomeGiftPage::Close() {
  SetShown(Page, false);
  if (AdManager* ads = AdManager::instance.get()) ads->LoadFirstScene();
}

// IsShowing is tested first because TakeBackKey consumes the press: a hidden popup must leave it
// to others. The claim then needs an interactable button, just as a touch does.
void WelcomeGiftPage::Update() {
  if (IsShowing() && TakeBackKey())
    if (Button* b = ClaimBtn.get(); b && b->interactable) claimBtnClick();
}

// Rate popup. ----------------------------------------------------------------

int RatePage::SubscribeRateSuccess(RateSuccessCheck callback) {
  // The counter rises before use, so the first id is 1, and an id is not handed out again after
  // its subscriber leaves. A late unsubscribe therefore cannot remove somebody else.
  rateSuccess_[++nextId_] = std::move(callback);
  return nextId_;
}

// An id that is unknown or already removed is ignored.
void RatePage::UnsubscribeRateSuccess(int id) { rateSuccess_.erase(id); }

int RatePage::ExecutionOrder() const { return kPopupExecutionOrder; }

void RatePage::Awake() {
  // The process's own popup keeps the reference; copies made later do not take it.
  if (!instance) instance = this;
  SetShown(Page, false);
}

void RatePage::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool RatePage::IsShowing() const { return IsShown(Page); }

void RatePage::Open() {
  PopupEntrance(Page.get(), PopUp.get());
  // StarClick only ever lights stars, so those left from an earlier opening are put out here.
  for (const Ref<GameObject>& star : FillStars) SetShown(star, false);
  SetShown(ThankYouBtn, false);
  SetShown(RateBtn, false);
  if (AdManager* ads = AdManager::instance.get()) ShowDesc(Desc, ads->RateDesc);
}

void RatePage::Close() { SetShown(Page, false); }

// Both buttons are hidden first, so a changed choice swaps them instead of showing both. A count
// of 4 lights indices 0 to 3 and shows RateBtn; a count of 3 lights 0 to 2 and shows ThankYouBtn.
void RatePage::StarClick(int StarCount) {
  SetShown(RateBtn, false);
  SetShown(ThankYouBtn, false);
  // The second bound keeps a count above five inside the array; zero or less lights nothing.
  for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i)
    SetShown(FillStars[static_cast<size_t>(i)], true);
  SetShown(StarCount > 3 ? RateBtn : ThankYouBtn, true);
}

void RatePage::RateClick() {
  PlayerPrefs::SetString(pref_key::IsRated, "true");
  // Coins come with this button only, and a reward of zero or less is not requested at all.
  if (AdManager* ads = AdManager::instance.get(); ads && ads->RateCoins > 0)
    ads->AddCoinsWithDelay(2, ads->RateCoins, AdManager::RewardDescType::Rating);
  Rated();
}

void RatePage::ThankYouClick() {
  PlayerPrefs::SetString(pref_key::IsRated, "true");
  Rated();
}

void RatePage::Rated() {
  // A copy, so that a subscriber may subscribe or leave while the event runs.
  std::vector<RateSuccessCheck> subscribers;
  // The map is ordered by id, so callbacks run in the order they subscribed. One that is removed
  // during the loop still runs this time, since it is already in the copy.
  for (const auto& [id, callback] : rateSuccess_) subscribers.push_back(callback);
  // Calling an empty std::function would throw, so empty ones are skipped.
  for (const RateSuccessCheck& callback : subscribers)
    if (callback) callback();
  Close();
}

void RatePage::Update() {
  if (IsShowing() && TakeBackKey()) Close();
}

// Share popup. ---------------------------------------------------------------

int SharePage::ExecutionOrder() const { return kPopupExecutionOrder; }

void SharePage::Awake() {
  instance = this;
  SetShown(Page, false);
}

void SharePage::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool SharePage::IsShowing() const { return IsShown(Page); }

void SharePage::Open() {
  PopupEntrance(Page.get(), PopUp.get());
  // The close button starts growing 2.5 s after opening and reaches full size at about 3 s.
  GrowInLater(CloseBtn.get(), 0.5f, 2.5f);
  if (AdManager* ads = AdManager::instance.get()) ShowDesc(Desc, ads->ShareDesc);
}

void SharePage::Close() { SetShown(Page, false); }

void SharePage::ShareClick() {
  PlayerPrefs::SetString(pref_key::IsFBShared, "true");
  if (AdManager* ads = AdManager::instance.get()) {
    ads->FacebookShare(0);
    if (ads->ShareCoins > 0) ads->AddCoinsWithDelay(2, ads->ShareCoins, AdManager::RewardDescType::Sharing);
  }
  Close();
}

void SharePage::Update() {
  if (IsShowing() && TakeBackKey()) Close();
}

// Copies of the rate popup. ----------------------------------------------------

void RateGameCallColtrol::Awake() { Instance = this; }

void RateGameCallColtrol::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

RatePage* RateGameCallColtrol::CallRate(int index) {
  const Template& make = index == 1 ? hc : vc;
  // An empty template would throw when called. Callers have to expect null, both from here and
  // from a template that returns none.
  if (!make) {
    Debug::LogWarning("RateGameCallColtrol: no rate popup template " + std::string(index == 1 ? "hc" : "vc"));
    return nullptr;
  }
  RatePage* copy = make(gameObject());
  // A copy hides itself when created, like the popup it copies; it is made to be seen.
  if (copy) copy->Open();
  return copy;
}

}  // namespace vt
