/*
 * Pays out a finished race and leads on to the next scene. Open fills the page, credits the
 * winnings, then plays the sound and runs the ad actions. Single player draws random rewards, may
 * open a level and shows the best time, while multiplayer settles the stake. Next, Retry and Home
 * close the page, put up the loading page and load a scene, and the static IsFromLevelCom carries
 * the player's choice across that load.
 */
#include "race_pages/level_complete_page.h"

#include <optional>
#include <string>

#include "ads/ad_manager.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/menu_demo_control.h"
#include "menu/select_multi_level.h"
#include "menu/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"
#include "platform/ui/text.h"
#include "race_pages/page_log.h"
#include "race_pages/race_links.h"
#include "state/best_times.h"
#include "state/pref_keys.h"
#include "state/store_manager.h"

namespace vt {
namespace {

// An unset reference is skipped, so a scene may leave out parts of the page.
void SetActive(const Ref<GameObject>& obj, bool active) {
  if (GameObject* o = obj.get()) o->SetActive(active);
}

void SetText(const Ref<Text>& label, int value) {
  if (Text* t = label.get()) t->text = std::to_string(value);
}

// The pot shown for the three stake modes; none for any other stake.
int PotOf(int stake) {
  switch (stake) {
    case 2500:
      return 5000;
    case 1000:
      return 2000;
    case 500:
      return 1000;
    default:
      return 0;
  }
}

}  // namespace

void LevelCompletePage::Awake() { Obj = this; }

void LevelCompletePage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void LevelCompletePage::Open() {
  if (!shownInScene_) {
    // The first showing in a scene, before the player can press Next.
    shownInScene_ = true;
    // The flag is static and may still be set from an earlier race's Next; cleared here, it lets
    // Home lead to the main menu. Later openings in the same scene leave it alone.
    IsFromLevelCom = false;
  }
  gameObject()->SetActive(true);
  PageLog::Record("LevelCompletePage");
  race_links::HideRaceBuses();

  if (Menu::isSinglePlayer) {
    SetActive(Strip1, true);
    SetActive(Strip2, true);
    SetActive(Strip3, true);
    // The figures are drawn at random and do not depend on how the race went. Score and race
    // reward go to the total score, the coins to the wallet: 450 and 600 add 1050 points.
    const int score = Random::RangeInclusive(400, 999);
    SetText(LevelScore_Txt, score);
    const int raceReward = Random::RangeInclusive(500, 749);
    SetText(RaceReward_Txt, raceReward);
    const int coins = Random::RangeInclusive(500, 999);
    SetText(CoinsEarn_Txt, coins);
    PlayerPrefs::SetInt(pref_key::TotalScore,
                        SaturatingAdd(PlayerPrefs::GetInt(pref_key::TotalScore, 0), score + raceReward));
    StoreManager::ADDCOINS(coins);
    // Winning the highest open level opens the next one (16 after level 15).
    const int unlocked = PlayerPrefs::GetInt(StoreManager::LEVELS_UNLOCK, 1);
    // With 4 levels open, winning level 4 makes it 5, while replaying level 2 changes nothing.
    if (LevelSelectionPage::CurrentLevel >= unlocked)
      PlayerPrefs::SetInt(StoreManager::LEVELS_UNLOCK, SaturatingAdd(unlocked, 1));
    ShowBestTime();
  } else {
    SetActive(Strip1, false);
    SetActive(Strip3, false);
    // A player who finished first gets twice the stake, so 500 pays 1000. Otherwise no coins are
    // added and Congrats is hidden.
    SetActive(Strip2, true);
    if (IsPlayerFirst)
      StoreManager::ADDCOINS(SaturatingAdd(SelectMultiLevel::BetAmount, SelectMultiLevel::BetAmount));
    else
      SetActive(Congrats, false);
    // The pot is displayed whoever won; a stake outside the three modes gives 0 and leaves the
    // label's text as it was.
    if (const int pot = PotOf(SelectMultiLevel::BetAmount)) SetText(CoinsEarn_Txt, pot);
    SetActive(BestTime_Txt ? BestTime_Txt->gameObject() : nullptr, false);
    SetActive(NewBest, false);
  }

  if (SoundManager* sound = SoundManager::staticscript_soundMgr.get()) sound->LevelWin();
  // Runs after the payout, so the total passed on already includes this race's points.
  if (AdManager* ads = AdManager::instance.get())
    ads->RunActions(AdManager::PageType::LC, LevelSelectionPage::CurrentLevel,
                    PlayerPrefs::GetInt(pref_key::TotalScore, 0));
}

void LevelCompletePage::ShowBestTime() {
  const int level = LevelSelectionPage::CurrentLevel;
  bool isNew = false;
  // Recording comes before reading, so a new best is the one displayed. Without a router nothing
  // is recorded, but a stored best still shows.
  if (UIManager* router = race_links::Router()) isNew = BestTimes::Record(level, router->ClockSpent);
  std::optional<BestTime> best = BestTimes::Get(level);
  if (Text* label = BestTime_Txt.get()) {
    label->gameObject()->SetActive(best.has_value());
    if (best) label->text = "BEST " + BestTimes::Text(best->milliseconds);
  }
  SetActive(NewBest, isNew);
}

void LevelCompletePage::Close() { gameObject()->SetActive(false); }

void LevelCompletePage::Next() {
  Close();
  race_links::ShowLoadingPage();
  // Set on this path and not in Home, which is how the menu tells the two apart.
  IsFromLevelCom = true;
  SceneManager::LoadScene("Menu");
}

void LevelCompletePage::Retry() {
  Close();
  race_links::ShowLoadingPage();
  SceneManager::LoadScene("Theme_1");
  if (MenuDemoControl* menu = MenuDemoControl::Instance.get()) menu->set_moregame(false);
}

void LevelCompletePage::Home() {
  Close();
  race_links::ShowLoadingPage();
  SceneManager::LoadScene("Menu");
}

void LevelCompletePage::WatchVideo() { race_links::WatchCoinsVideo(); }

void LevelCompletePage::ShareNow() {
  if (AdManager* ads = AdManager::instance.get()) ads->FacebookShare(0);
}

}  // namespace vt
