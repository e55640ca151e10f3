/*
 * Plays the opponent reveal as a chain of timed steps: Open fills the player's card and starts the
 * shuffle, ActivaterPlayer2 stops it 3 s later and draws the opponent, and StartRace follows after
 * another 1.5 s. The stake comes from SelectMultiLevel::BetAmount, which must be set before Open.
 * The opponent's picture, name and rank are drawn independently of each other.
 */
#include "menu/multi_player_page.h"

#include <cmath>
#include <string>

#include "menu/ascii_case.h"
#include "menu/level_selection_page.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_links.h"
#include "menu/select_multi_level.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race_pages/page_log.h"
#include "startup/interstitial_ad_control.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

void SetText(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

}  // namespace

void ShuffleStrip::Update() {
  // A length of 0 would make fmod return NaN and lose the strip's position.
  if (!shuffling || length <= 0) return;
  Vec3 p = transform().localPosition();
  // The remainder carries the overshoot into the next round: at length 1000, 980 plus a step of 48
  // gives 28, not 0.
  p.y = std::fmod(p.y + speed * Time::deltaTime(), length);
  transform().setLocalPosition(p);
}

void MultiPlayerPage::Awake() { Obj = this; }

void MultiPlayerPage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void MultiPlayerPage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("MultiPlayerPage");
  // -1 once all 15 levels are won; a stored value outside 1-16 is read as the
  // nearest end (logged), so the rank never wraps.
  PlayerRankNo = 15 - LevelSelectionPage::StoredUnlocked(true);
  SetText(PlayerName, AsciiUpper(PlayerPrefs::GetString(pref_key::PlayerName)));
  if (Image* pic = PlayerPic.get()) {
    const int chosen = menu_links::ChosenPicture();
    // A choice outside the list leaves the picture as it was.
    if (chosen >= 0 && chosen < static_cast<int>(AllPics.size())) pic->picture = AllPics[static_cast<size_t>(chosen)];
  }
  SetText(PlayerRank, std::to_string(PlayerRankNo));
  // Blanks what an earlier opening may have left until the new opponent is drawn.
  SetText(AiName, "");
  SetText(AiRank, "");
  const int stake = SelectMultiLevel::BetAmount;
  SetText(PlayerAmount, "$ " + std::to_string(stake));
  SetText(AiAmount, "$ " + std::to_string(stake));
  // The pot is both stakes together; the saturating sum stops at the limit instead of overflowing.
  SetText(TotalBetAmount, "$ " + std::to_string(SaturatingAdd(stake, stake)));
  if (GameObject* strip = AllAiPics.get())
    if (auto* shuffle = strip->GetComponent<ShuffleStrip>()) shuffle->shuffling = true;
  Invoke([this] { ActivaterPlayer2(); }, 3.f, "ActivaterPlayer2");
  menu_links::MultiShuffleSound();
}

void MultiPlayerPage::ActivaterPlayer2() {
  if (GameObject* strip = AllAiPics.get()) {
    // Stopped before the strip is placed, or its next Update would move it off the chosen picture.
    if (auto* shuffle = strip->GetComponent<ShuffleStrip>()) shuffle->shuffling = false;
    strip->transform().setLocalPosition(Vec3(0));
    const int r = Random::RangeInclusive(0, 4);
    // Picture 3, for example, stops at 200 * 3 = 600.
    strip->transform().setLocalPosition({0, kStripStep * static_cast<float>(r), 0});
  }
  // The range includes both ends, hence the - 1: ten names give 0 to 9.
  const int name = Random::RangeInclusive(0, static_cast<int>(AiNames.size()) - 1);
  SetText(AiName, AsciiUpper(AiNames[static_cast<size_t>(name)]));
  SetText(AiRank, std::to_string(Random::RangeInclusive(1, 14)));
  Invoke([this] { StartRace(); }, 1.5f, "StartRace");
}

void MultiPlayerPage::StartRace() {
  // LoadingPage is this page's own overlay member, not the class of that name.
  if (GameObject* overlay = LoadingPage.get()) overlay->SetActive(true);
  SceneManager::LoadScene("Theme_1");
  Close();
  MenuDemoControl* control = MenuDemoControl::Instance.get();
  if (control && control->interAdControl) control->interAdControl->loadAndShowAds("game_over");
}

void MultiPlayerPage::Close() { gameObject()->SetActive(false); }

}  // namespace vt
