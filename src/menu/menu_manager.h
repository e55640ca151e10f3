#pragma once
// The menu scene's page switcher: it chooses the first page when the scene
// starts (the profile page on the first visit, level selection or the stake
// page after "next" from a won race, else the main menu) and hides every page
// before it shows one.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class LevelSelectionPage;
class Menu;
class MultiPlayerPage;
class SelectMultiLevel;
class SelectProfile;
class UpgradePage;

class MenuManager : public Component {
 public:
  static inline Ref<MenuManager> Obj;

  Ref<MultiPlayerPage> muiti;
  Ref<Menu> _menu;
  Ref<SelectProfile> _selectProfile;
  Ref<LevelSelectionPage> _levelselectionpage;
  Ref<UpgradePage> _upgradepage;
  Ref<SelectMultiLevel> _selectmultilevel;
  // The preference key whose presence marks that the menu has been shown before.
  std::string isFirstTime = "isFirstTime";
  Ref<GameObject> pn_shop;  // the garage panel

  // Closes the main menu, the profile page, the upgrade page, level selection and the stake page.
  void HideAll();
  void ShowMenu();
  void ShowSelectPic();
  // Shows the garage panel; no page is closed.
  void ShowUpgrade();
  // Level selection in single player, the opponent page in multiplayer.
  void Levelselection();
  // The stake page over the menu.
  void ShowMultiLevel();

  void Awake() override;
  // Chooses the first page.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace vt
