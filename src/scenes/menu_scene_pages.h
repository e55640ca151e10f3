#pragma once
// The menu scene's page builders, each creating one page (hidden) on the
// pages' canvas with its buttons bound to the page's operations.
namespace vt {
class GameObject;
class LevelSelectionPage;
class MultiPlayerPage;
class SelectMultiLevel;
}  // namespace vt

namespace vt::scenes::menu_pages {

LevelSelectionPage* BuildLevelSelection(GameObject* canvas);
SelectMultiLevel* BuildStakePage(GameObject* canvas);
MultiPlayerPage* BuildOpponentPage(GameObject* canvas, GameObject* loading);

}  // namespace vt::scenes::menu_pages
