/*
 * Handles the star and thank-you buttons of the in-race rate popup. One to four stars light up and
 * wait for the thank-you button, while five go straight on; both ways end in GoOn.
 */
#include "ads/pn_rate_ig.h"

#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"
#include "race/ui_manager.h"
#include "race_pages/page_log.h"
#include "startup/sdk_control.h"
#include "state/pref_keys.h"

namespace vt {

void Pn_rateIG::OnEnable() {
  PageLog::Record("Pn_rateIG");
  if (GameObject* thanks = ThankYouBtn.get()) thanks->SetActive(false);
}

void Pn_rateIG::ShowStars(int n) {
  const Ref<GameObject>* stars[] = {&star1, &star2, &star3, &star4, &star5};
  // Stars are only switched on, so a lower choice made later leaves the higher ones lit.
  for (int i = 0; i < n && i < 5; ++i)
    if (GameObject* s = stars[i]->get()) s->SetActive(true);
}

void Pn_rateIG::ShowLowRating(int n) {
  ShowStars(n);
  if (GameObject* thanks = ThankYouBtn.get()) thanks->SetActive(true);
}

void Pn_rateIG::click_1star() { ShowLowRating(1); }
void Pn_rateIG::click_2start() { ShowLowRating(2); }
void Pn_rateIG::click_3start() { ShowLowRating(3); }
void Pn_rateIG::click_4star() { ShowLowRating(4); }

void Pn_rateIG::click_5star() {
  ShowStars(5);
  // The store page needs nothing of the SDK's start, so a bridge made here serves.
  SDKControl().RateGame();
  GoOn();
}

void Pn_rateIG::click_thankyou() { GoOn(); }

// The count is raised after ShowLevelComplete returns, so anything reading it during that call
// gets the old value. A missing count reads as 0 and becomes 1.
void Pn_rateIG::GoOn() {
  if (UIManager* ui = UIManager::Obj.get()) ui->ShowLevelComplete();
  gameObject()->SetActive(false);
  PlayerPrefs::SetInt(pref_key::count_level, SaturatingAdd(PlayerPrefs::GetInt(pref_key::count_level, 0), 1));
}

}  // namespace vt
