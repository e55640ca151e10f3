#pragma once
// The menu scene "Menu": the coin bar, the main menu with its more-games
// panel, level selection, the multiplayer stake and opponent pages, the
// upgrade page, the loading overlays, the exit popup, the page switcher, the
// scene controller and the web-view bridge, with the garage, profile and
// settings pages where they are built.
#include "platform/core/ref.h"

namespace vt {
class ExitPopUp;
class GameObject;
class LevelSelectionPage;
class Menu;
class MenuDemoControl;
class MenuManager;
class MultiPlayerPage;
class SelectMultiLevel;
class UpgradePage;
class WebViewController;
}  // namespace vt

namespace vt::scenes {

struct MenuScene {
  Ref<GameObject> root;    // "Menu"
  Ref<GameObject> canvas;  // "MenuCanvas", the pages
  Ref<MenuDemoControl> control;
  Ref<MenuManager> manager;
  Ref<Menu> menu;
  Ref<LevelSelectionPage> levels;
  Ref<SelectMultiLevel> stakes;
  Ref<MultiPlayerPage> opponent;
  Ref<UpgradePage> upgrade;
  Ref<ExitPopUp> exit;
  Ref<WebViewController> webView;
};

// Builds the scene into the current engine; the first page is chosen before the first frame.
MenuScene BuildMenuScene();

}  // namespace vt::scenes
