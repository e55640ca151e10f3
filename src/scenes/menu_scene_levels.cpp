// Level selection: fifteen level buttons in screens of five behind a window,
// arrows to browse the screens, the back button.
#include <string>

#include "menu/clip_window.h"
#include "menu/level_selection_page.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "scenes/menu_scene_pages.h"
#include "scenes/menu_widgets.h"

namespace vt::scenes::menu_pages {
namespace {

using namespace menu_widgets;

// Three screens of five, one for each entry of kScreenColors.
constexpr int kLevels = 15;
constexpr Rect kWindow{40, 210, 1200, 330};
// Five tiles and four gaps take 5 * 196 + 4 * 30 = 1100. Starting 62 inside the window they end at
// 1162 of its 1200, so wider tiles or gaps soon push the fifth one out of view.
constexpr float kTileWidth = 196, kTileGap = 30, kTileHeight = 290;
// One colour per screen of five.
constexpr Color kScreenColors[] = {kGreen, kBlue, kPurple};

void BuildLevelButton(GameObject* list, LevelSelectionPage& page, int level) {
  // Levels count from 1, grid places from 0. Level 7 gives i = 6, screen 1, slot 1, so x = 40 +
  // screenWidth + 62 + 226, one screen width to the right of level 2.
  const int i = level - 1;
  const int screen = i / LevelSelectionPage::kLevelsPerScreen, slot = i % LevelSelectionPage::kLevelsPerScreen;
  const float x = kWindow.x + screen * page.screenWidth + 62 + slot * (kTileWidth + kTileGap);
  const Rect r{x, kWindow.y + 20, kTileWidth, kTileHeight};
  // The button itself is a clear rectangle; its looks are its children.
  GameObject* button = UI::CreateRect("Level" + std::to_string(level), list, r);
  auto* hit = button->AddComponent<Image>();
  hit->color = Color::Clear();
  auto* b = button->AddComponent<Button>();
  // The handler holds a Ref and checks it, so a click does nothing once the page is gone.
  b->onClick.AddListener(WithClick([ref = Ref<LevelSelectionPage>(&page), level] {
    if (LevelSelectionPage* p = ref.get()) p->SelectLevel(level);
  }));

  // Levels 1 to 5 are green, 6 to 10 blue, 11 to 15 purple. The modulo keeps the index inside the
  // array if levels are added.
  const Color color = kScreenColors[screen % 3];
  GameObject* open = Card("Level_Unlock", button, r, color, 28);
  // The cards must not take the pointer, or they would stand between it and the clear image that
  // the button relies on.
  open->GetComponent<Image>()->raycastTarget = false;
  // The button's own image is clear, so its state colours have to go to the visible card.
  b->targetGraphic = open->GetComponent<Image>();
  DressButton(*b, color);
  Label("Number", open, {r.x, r.y + 40, r.width, 130}, std::to_string(level), 96, kWhite);
  PictureImage("Star", open, {r.x + r.width / 2 - 22, r.y + 18, 44, 44}, menu_icons::Get(Icon::Star), kGold);
  Label("Text", button, {r.x, r.y + r.height - 80, r.width, 60}, "LEVEL  " + std::to_string(level), 28, kWhite);
  // The level's best time, filled in with the locks.
  Label("BestTime", button, {r.x, r.y + 168, r.width, 40}, "", 24, kGold);

  GameObject* lock = Card("Level_Lock", button, r, {0.03f, 0.04f, 0.08f, 0.78f}, 28);
  lock->GetComponent<Image>()->raycastTarget = false;
  PictureImage("Lock", lock, {r.x + r.width / 2 - 48, r.y + 70, 96, 96}, menu_icons::Get(Icon::Lock), kMuted);
  // A tile starts out looking open; the lock card must be switched on for a locked level.
  lock->SetActive(false);
}

}  // namespace

LevelSelectionPage* BuildLevelSelection(GameObject* canvas) {
  GameObject* root = PageRoot("LevelSelection", canvas);
  auto* page = root->AddComponent<LevelSelectionPage>();
  Title(root, "SELECT LEVEL");

  // Window and list start on the same rectangle. The first screen therefore fills the window while
  // the later ones lie to its right, and both ClipWindow and the page are handed the list, not the
  // window.
  GameObject* window = UI::CreateRect("LevelsWindow", root, kWindow);
  GameObject* list = UI::CreateRect("LevelsParent", window, kWindow);
  for (int level = 1; level <= kLevels; ++level) BuildLevelButton(list, *page, level);
  window->AddComponent<ClipWindow>()->content = list;
  page->LevelsParent = list;

  IconButton("PreviousScreen", root, {4, 325, 70, 100}, Icon::ArrowLeft, kInk,
             Bind(page, &LevelSelectionPage::PreviousScreen));
  IconButton("NextScreen", root, {1206, 325, 70, 100}, Icon::ArrowRight, kInk,
             Bind(page, &LevelSelectionPage::NextScreen));
  page->screenLabel = Label("Screen", root, {440, 172, 400, 36}, "", 26, kWhite);
  Label("Hint", root, {340, 560, 600, 50}, "Win a level to open the next one", 26, kMuted);
  BigButton("Back", root, {24, 100, 200, 66}, "BACK", Icon::Back, kSteel, Bind(page, &LevelSelectionPage::OpenMenuPage),
            28);
  root->SetActive(false);
  return page;
}

}  // namespace vt::scenes::menu_pages
