#pragma once
// The level selection page: one button per level under LevelsParent, the
// lock overlay on the levels not yet open, the list scrolled to the screen
// (of five levels) of the newest open level, and the race started for a
// chosen open level. Its static level number carries the level to the race scene.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Menu;
class Text;

class LevelSelectionPage : public Component {
 public:
  static inline Ref<LevelSelectionPage> Obj;
  // The level being raced, 1-15.
  static inline int CurrentLevel = 2;

  static constexpr int kLevelsPerScreen = 5;

  // Holds the level buttons in level order; its horizontal position scrolls the list.
  Ref<GameObject> LevelsParent;
  int totallevels = 0;
  Ref<Menu> _menu;
  // The list's horizontal offset from one screen of five levels to the next.
  float screenWidth = 1200;
  // Optional: names the levels of the screen shown ("LEVELS 6 - 10").
  Ref<Text> screenLabel;

  void Open();
  void Close();
  // Labels, locks and the scroll position from the stored progress.
  void AssignLocks();
  // Starts the race of level `Index` when it is open.
  void SelectLevel(int Index);
  // The back button: the main menu and the "back" interstitial.
  void OpenMenuPage();
  void OpenUpgrade();
  // The arrows: the next or the previous screen of five levels.
  void NextScreen();
  void PreviousScreen();
  // The screen shown, from 0.
  int screen() const { return screen_; }

  // The open levels as stored for the current mode, brought into 1-16 (a value
  // outside is logged and read as the nearest end).
  static int StoredUnlocked(bool singlePlayer);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ScrollTo(int screen, bool animate);
  int screen_ = 0;
};

}  // namespace vt
