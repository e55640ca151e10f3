/*
 * Turns stored progress into the state of the level list and starts the chosen race. Start and
 * each Open run AssignLocks, which counts the buttons, sets their labels and locks, and passes a
 * screen to ScrollTo. ScrollTo keeps that number in screen_, from which the arrows step.
 * SelectLevel leaves its choice in the static CurrentLevel before it loads the race scene.
 * Menu::isSinglePlayer must be set before the page opens, because it selects which progress is
 * read.
 */
#include "menu/level_selection_page.h"

#include <algorithm>
#include <optional>
#include <string>

#include "menu/menu.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_links.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "race_pages/page_log.h"
#include "startup/interstitial_ad_control.h"
#include "state/best_times.h"
#include "state/store_manager.h"

namespace vt {
namespace {

// The stored number is the newest open level, so winning level 15 stores 16, one more than there
// are buttons.
constexpr int kMaxUnlocked = 16;  // every level won

}  // namespace

void LevelSelectionPage::Awake() {
  Obj = this;
  // Only the single-player key is seeded; a missing multiplayer key reads as 0, which
  // StoredUnlocked raises to 1 with a warning.
  if (!PlayerPrefs::HasKey(StoreManager::LEVELS_UNLOCK)) PlayerPrefs::SetInt(StoreManager::LEVELS_UNLOCK, 1);
}

void LevelSelectionPage::Start() { AssignLocks(); }

void LevelSelectionPage::OnDestroy() {
  // The check keeps a newer page that has already put itself in Obj.
  if (Obj.get() == this) Obj.reset();
}

int LevelSelectionPage::StoredUnlocked(bool singlePlayer) {
  const char* key = singlePlayer ? StoreManager::LEVELS_UNLOCK : StoreManager::LEVELS_UNLOCK_MULTIPLAYER;
  const int stored = PlayerPrefs::GetInt(key, 0);
  // A stored 0 becomes 1 and 40 becomes 16. The preference itself is not rewritten, so the warning
  // comes again on the next read.
  const int unlocked = std::clamp(stored, 1, kMaxUnlocked);
  if (unlocked != stored)
    Debug::LogWarning(std::string("level selection: \"") + key + "\" holds " + std::to_string(stored) +
                      ", outside 1-16; shown as " + std::to_string(unlocked));
  return unlocked;
}

void LevelSelectionPage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("LevelSelectionPage");
  AssignLocks();
  menu_links::LevelSelectionMusic();
}

void LevelSelectionPage::Close() { gameObject()->SetActive(false); }

void LevelSelectionPage::AssignLocks() {
  GameObject* parent = LevelsParent.get();
  if (!parent) return;
  // Every child counts as a level, and its place among the children gives its number, so
  // LevelsParent must hold nothing but level buttons.
  totallevels = parent->transform().childCount();
  const bool single = Menu::isSinglePlayer;
  const int unlocked = StoredUnlocked(single);
  for (int i = 0; i < totallevels; ++i) {
    GameObject* level = parent->transform().GetChild(i)->gameObject();
    // With 3 unlocked, indices 0 to 2 are open, which are levels 1 to 3.
    const bool open = i < unlocked;
    for (Transform* child : level->transform().children()) {
      GameObject* c = child->gameObject();
      // The parts of a button are found by object name; a part with another name is passed over
      // silently.
      if (c->name() == "Text") {
        if (auto* label = c->GetComponent<Text>()) label->text = "LEVEL  " + std::to_string(i + 1);
      } else if (c->name() == "Level_Unlock") {
        // In single player this part stays on under the lock of a closed level; in multiplayer
        // either this or the lock shows.
        c->SetActive(single || open);
      } else if (c->name() == "Level_Lock") {
        c->SetActive(!open);
      } else if (c->name() == "BestTime") {
        // Multiplayer takes no best time, and the empty result clears the label.
        std::optional<BestTime> best = single ? BestTimes::Get(i + 1) : std::nullopt;
        if (auto* label = c->GetComponent<Text>())
          label->text = best ? "BEST " + BestTimes::Text(best->milliseconds) : "";
      }
    }
  }
  // The screen of five that holds the newest open level; once all are won, the first.
  const int screens = std::max(1, (totallevels + kLevelsPerScreen - 1) / kLevelsPerScreen);
  // With 15 levels there are (15 + 4) / 5 = 3 screens. Unlocked 6 gives 5 / 5 = screen 1, levels 6
  // - 10; unlocked 16 gives screen 3, which is past the end and falls back to 0.
  int screen = (unlocked - 1) / kLevelsPerScreen;
  if (screen >= screens) screen = 0;
  ScrollTo(screen, false);
}

void LevelSelectionPage::ScrollTo(int screen, bool animate) {
  GameObject* parent = LevelsParent.get();
  if (!parent) return;
  // The number is not checked here; callers must pass a screen that exists.
  screen_ = screen;
  if (Text* label = screenLabel.get()) {
    const int first = screen * kLevelsPerScreen + 1;
    // The cap matters on a last screen that is not full: 12 levels end with "LEVELS 11 - 12".
    const int last = std::min(first + kLevelsPerScreen - 1, totallevels);
    label->text = "LEVELS " + std::to_string(first) + " - " + std::to_string(last);
  }
  // The list moves left to show later levels: at a width of 1200, screen 2 lies at -2400.
  const float x = -screenWidth * static_cast<float>(screen);
  // A slide still running would go on moving the list away from the position set below.
  Tween::Stop(parent);
  if (animate) {
    Tween::MoveTo(parent, {.x = x, .time = 0.35f, .easeType = EaseType::easeOutSine, .isLocal = true});
  } else {
    Vec3 p = parent->transform().localPosition();
    parent->transform().setLocalPosition({x, p.y, p.z});
  }
}

void LevelSelectionPage::NextScreen() {
  const int screens = std::max(1, (totallevels + kLevelsPerScreen - 1) / kLevelsPerScreen);
  if (screen_ + 1 < screens) ScrollTo(screen_ + 1, true);
}

void LevelSelectionPage::PreviousScreen() {
  if (screen_ > 0) ScrollTo(screen_ - 1, true);
}

void LevelSelectionPage::SelectLevel(int Index) {
  // Single-player progress decides here, whatever the current mode is.
  if (StoredUnlocked(true) < Index) return;
  CurrentLevel = Index;
  MenuDemoControl* control = MenuDemoControl::Instance.get();
  if (control)
    if (GameObject* overlay = control->loading.get()) overlay->SetActive(true);
  SceneManager::LoadScene("Theme_1");
  if (control && control->interAdControl) control->interAdControl->loadAndShowAds("game_over");
}

void LevelSelectionPage::OpenMenuPage() {
  if (Menu* menu = _menu.get()) menu->Open();
  Close();
  if (MenuDemoControl* control = MenuDemoControl::Instance.get()) {
    // Once the "back" ad has been asked to show, time_load requests the next one.
    if (control->interAdControl) control->interAdControl->showAds("back");
    control->time_load();
  }
}

void LevelSelectionPage::OpenUpgrade() { Close(); }

}  // namespace vt
