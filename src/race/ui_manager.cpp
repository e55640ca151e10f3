/*
 * Runs a race's clock and turns its outcome into a page. Awake publishes the object, Start clears
 * the flags and loads the level's limit, and Update counts down until a flag stops it or time runs
 * out, which opens the revive offer. Wins and losses come in through ShowLevelComplete and
 * ShowLevelFail, where a loss blocks a later win and a win blocks a later loss. Page references
 * may be unset: the page is then skipped, but the flags still change.
 */
#include "race/ui_manager.h"

#include <cmath>
#include <cstdio>

#include "menu/level_selection_page.h"
#include "menu/loading_page.h"
#include "menu/menu.h"
#include "platform/core/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "race/ingame_manager.h"
#include "race_pages/ingam_quit_page.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/pause_page.h"
#include "race_pages/resume_page.h"
#include "race_pages/ui_control.h"
#include "startup/interstitial_ad_control.h"
#include "state/pref_keys.h"

namespace vt {

namespace {

constexpr const char* kWinGame = "win_game";

}  // namespace

std::string UIManager::ClockText(float secondsLeft) {
  // 59.2 seconds rounds up to 60 and gives "01:00"; a negative remainder is held at "00:00".
  int r = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", r / 60, r % 60);
  return buf;
}

void UIManager::Awake() {
  Obj = this;
  Instance = this;
}

void UIManager::OnDestroy() {
  // Another instance may already have taken over the static reference in its Awake, so it is
  // cleared only while it still points here.
  if (Obj.get() == this) Obj.reset();
  if (Instance.get() == this) Instance.reset();
}

void UIManager::Start() {
  if (!PlayerPrefs::HasKey(pref_key::count_level)) PlayerPrefs::SetInt(pref_key::count_level, 0);
  IsLevelFail = false;
  IsLevelComplete = false;
  isGamePaused = false;
  isAiReached = false;
  ClockSpent = 0;
  int level = LevelSelectionPage::CurrentLevel;
  if (level >= 1 && level <= static_cast<int>(LevelTimer.size())) {
    // Levels count from 1 and the array from 0: level 4 reads LevelTimer[3], 150 seconds.
    GameTimer = LevelTimer[static_cast<size_t>(level - 1)];
  } else {
    Debug::LogWarning("UIManager: level " + std::to_string(level) + " has no time limit; the clock stays at 0");
    // Update returns at once on a clock of 0, so such a race runs without a limit instead of
    // timing out on its first frame.
    GameTimer = 0;
  }
  // The flag is static and outlives the scene; left set by an earlier race, it would keep Update
  // from counting in this one.
  LevelFailPage::isTimeUP = false;
  if (Text* label = GameplayTimer.get()) {
    // The label reads the full limit while the shield offer holds the clock.
    label->text = ClockText(GameTimer);
    if (Transform* panel = label->transform().parent()) panel->gameObject()->SetActive(Menu::isSinglePlayer);
  }
}

void UIManager::Update() {
  if (GameTimer <= 0 || !Menu::isSinglePlayer || IsLevelFail || IsLevelComplete || isGamePaused ||
      LevelFailPage::isTimeUP)
    return;
  GameTimer -= Time::deltaTime();
  // Counted apart from GameTimer, so giving the player more time does not shorten the time spent.
  ClockSpent += Time::deltaTime();
  // Rounded up, so the label reads 00:01 through the last second and time is
  // up the moment the clock reaches 0.
  int r = std::max(0, static_cast<int>(std::ceil(GameTimer)));
  min = r / 60;
  sec = r % 60;
  // Comparing the text as well as the second restores the figures when something else has written
  // to the label.
  if (Text* label = GameplayTimer.get(); label && (r != labelSeconds_ || label->text != labelText_)) {
    label->text = ClockText(GameTimer);
    labelSeconds_ = r;
    labelText_ = label->text;
  }
  // Both are 0 exactly when GameTimer has reached 0 or less, since rounding up turns even 0.01
  // into 1. The flag is set before the offer opens, so the offer can already read its reason.
  if (min == 0 && sec == 0) {
    LevelFailPage::isTimeUP = true;
    ShowResumePage();
  }
}

void UIManager::OnApplicationPause(bool paused) {
  if (paused && Menu::isSinglePlayer && !IsLevelComplete && !IsLevelFail && !isGamePaused) ShowPausePage();
}

void UIManager::ShowWinGameInterstitial() {
  if (UI_Control* controls = UI_Control::Instance.get())
    if (controls->interAdControl) controls->interAdControl->showAds(kWinGame);
}

void UIManager::ShowResumePage() {
  // Update tests this flag, so the countdown halts whatever happens to the time scale.
  isGamePaused = true;
  Time::SetTimeScale(0);
  if (ResumePage* page = resumePage.get()) page->Open();
  if (DrivingControls* controls = DrivingControls::Instance()) controls->ShowTouchPanel(false);
}

void UIManager::ShowLevelComplete() {
  if (IsLevelFail) return;
  ShowWinGameInterstitial();
  IsLevelComplete = true;
  int wins = PlayerPrefs::GetInt(pref_key::count_level) + 1;
  PlayerPrefs::SetInt(pref_key::count_level, wins);
  // The popup's repeat call counts 4 and so goes on to the page. Without a popup the third win
  // opens the page directly.
  if (wins == 3 && pn_rate) {
    pn_rate->SetActive(true);
  } else if (LevelCompletePage* page = levelCompletePage.get()) {
    page->Open();
  }
  Debug::Log("zz" + std::to_string(PlayerPrefs::GetInt(pref_key::LEVELSUNLOCK)));
}

void UIManager::ShowLevelFail() {
  // A race ends once: a loss after a win, or a second loss, changes nothing.
  if (IsLevelComplete || IsLevelFail) return;
  ShowWinGameInterstitial();
  IsLevelFail = true;
  if (LevelFailPage* page = levelFailPage.get()) page->Open();
}

void UIManager::Unpause() {
  auto shown = [](GameObject* page) { return page && page->activeInHierarchy(); };
  IngameManager* race = IngameManager::Obj.get();
  // A page holds the race while its object is active in the hierarchy, so it has to be hidden
  // before this call can succeed. The time scale is left as it is.
  if ((race && shown(race->ShieldPopup.get())) || (ResumePage::Obj && shown(ResumePage::Obj->gameObject())) ||
      (PausePage::Obj && shown(PausePage::Obj->gameObject())))
    return;
  isGamePaused = false;
}

void UIManager::ShowPausePage() {
  if (PausePage* page = pausePage.get()) page->Open();
  ShowWinGameInterstitial();
  if (UI_Control* controls = UI_Control::Instance.get()) controls->time_load();
}

void UIManager::ShowQuitPage() {
  if (IngamQuitPage* page = quitPage.get()) page->Open();
}

void UIManager::ShowLoadingPage() {
  if (LoadingPage* page = loadingPage.get()) page->Open();
}

void UIManager::ChangeSteer() {
  if (SteerIndex == 2) {
    SteerIndex = 0;
    if (Image* button = Steer.get()) button->picture = SteerImg;
  } else if (SteerIndex == 0) {
    SteerIndex = 2;
    if (Image* button = Steer.get()) button->picture = ArrowIMg;
  }
  // A SteerIndex other than 0 or 2 skips both branches and is handed on unchanged.
  if (DrivingControls* controls = DrivingControls::Instance()) controls->SetSteeringMode(SteerIndex);
}

}  // namespace vt
