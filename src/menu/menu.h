#pragma once
// The main menu page: the mode buttons (single player, time trial,
// multiplayer), the garage and settings buttons, and the game-wide mode flag
// that carries the race mode to the race scene.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class LevelSelectionPage;
class SettingPage;
class UpgradePage;

class Menu : public Component {
 public:
  static inline Ref<Menu> Instance;
  // True: a race against the clock (single player and time trial); false: against one computer-driven bus.
  static inline bool isSinglePlayer = true;

  Ref<LevelSelectionPage> _levelselectionpage;
  Ref<UpgradePage> _upgradepage;
  Ref<SettingPage> _settingpage;
  Ref<GameObject> pn_shop;  // the garage panel
  Ref<GameObject> pn_menu;  // the panel of the main menu's own buttons

  // Shows the page and starts the menu music.
  void Open();
  void Close();
  // Hides the more-games panel, sets the single-player mode, opens level selection.
  void SinglePlayer();
  // As SinglePlayer, leaving the more-games panel as it is.
  void TimeTrail();
  // Sets the multiplayer mode and closes the page; the stake page is opened by MenuManager::ShowMultiLevel.
  void MultiPlayer();
  void OpenSettingPage();
  // Shows the garage panel over the menu, with the more-games panel.
  void Open_Shop();
  // Back from the garage: the menu's buttons again and the "back" interstitial.
  void back_shop();

  void Awake() override;
  // Each time the page shows: the more-games panel shows with one slot drawn.
  void OnEnable() override;
  // Reports the menu to the ad manager, when there is one.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace vt
