/*
 * Assembles the menu's object tree: a live view of the bus, one canvas with the pages as siblings,
 * a second canvas for the exit popup, and controller objects beside them. Each page builder
 * creates its widgets, binds the buttons to the page's component or to a shared controller, and
 * leaves the page hidden. The pages refer to each other, so BuildMenuScene links them only after
 * all of them exist. Later siblings draw over earlier ones, which makes the order of the build
 * calls part of the layout.
 */
#include "scenes/menu_scene.h"

#include <string>

#include "ads/ad_widget_spot.h"
#include "ads/button_handlers.h"
#include "content/menu_icons.h"
#include "menu/exit_popup.h"
#include "menu/item_more_game.h"
#include "menu/level_selection_page.h"
#include "menu/loading_page.h"
#include "menu/menu.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_manager.h"
#include "menu/multi_player_page.h"
#include "menu/select_multi_level.h"
#include "menu/select_profile.h"
#include "menu/setting_page.h"
#include "menu/small_pages.h"
#include "menu/store_manager1.h"
#include "menu/web_view_controller.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "race/scene_effects.h"
#include "race_pages/page_widgets.h"
#include "scenes/build_list.h"
#include "scenes/menu_scene_garage.h"
#include "scenes/menu_scene_pages.h"
#include "scenes/menu_showroom.h"
#include "scenes/menu_widgets.h"
#include "scenes/page_effects.h"

namespace vt::scenes {
namespace {

using namespace menu_widgets;

constexpr Rect kScreen{0, 0, 1280, 720};
// The exit popup over everything of the menu.
constexpr int kPopupSortingOrder = 20;

// Hides an object and hands it back, so that a builder can end with a single return.
GameObject* Hidden(GameObject* g) {
  g->SetActive(false);
  return g;
}

// Shades at the top and the bottom of the live view, so the labels over it read well.
void BuildShades(GameObject* canvas) {
  // Both gradients use the same colour and differ only in alpha, 200 against 0, so the shade fades
  // out without changing its tint. The top one runs from dark to clear and the bottom one from
  // clear to dark.
  const unsigned char dark[4] = {6, 9, 20, 200}, clear[4] = {6, 9, 20, 0};
  PictureImage("TopShade", canvas, {0, 0, 1280, 240}, menu_icons::Gradient("menu_shade_top", 4, 64, dark, clear))
      ->preserveAspect = false;
  PictureImage("BottomShade", canvas, {0, 520, 1280, 200},
               menu_icons::Gradient("menu_shade_bottom", 4, 64, clear, dark))
      ->preserveAspect = false;
}

// The title and the coin balance, under every page: the pages leave the top
// strip free, and the garage draws its own bar with the coins over it.
void BuildCoinBar(GameObject* canvas) {
  GameObject* bar = UI::CreateRect("CoinBar", canvas, {0, 0, 1280, 90});
  // The strip spans x -40 to 1320 and starts at y -30, so its sides and top edge fall outside the
  // 1280 wide canvas and only the bottom edge, at y 86, is seen.
  GameObject* strip = Card("Strip", bar, {-40, -30, 1360, 116}, {0.04f, 0.06f, 0.12f, 0.82f}, 30);
  strip->GetComponent<Image>()->raycastTarget = false;
  Label("GameTitle", bar, {34, 10, 420, 50}, "VANTORRA", 44, kGold, TextAnchor::MiddleLeft);
  Label("Subtitle", bar, {36, 52, 420, 30}, "BUS RACING", 22, kMuted, TextAnchor::MiddleLeft);
  GameObject* coins = Card("Coins", bar, {1010, 16, 250, 60}, kInk, 30);
  coins->GetComponent<Image>()->raycastTarget = false;
  page_effects::SpinCoin(
      PictureImage("CoinIcon", coins, {1018, 22, 48, 48}, menu_icons::Get(Icon::Coin, 64))->gameObject());
  Text* label = Label("Coinstext", coins, {1074, 16, 170, 60}, "0", 34, kWhite, TextAnchor::MiddleRight);
  // The "0" is a placeholder; the component on the label's own object is there to keep the balance
  // current.
  label->gameObject()->AddComponent<UpdateCoins>();
}

// The main menu page: the mode buttons on pn_menu, the corner buttons and the more-games panel.
Menu* BuildMainMenu(GameObject* canvas, MenuDemoControl& control, MenuManager& manager) {
  // Created shown, so that the page registers itself with the scene; hidden
  // until the first page is chosen.
  GameObject* root = PageRoot("MainMenu", canvas);
  // The component must exist before the buttons, since their callbacks are bound to it. The
  // manager and the controller come in as references because the multiplayer, rate and exit
  // buttons act on them and not on the page.
  auto* menu = root->AddComponent<Menu>();
  GameObject* buttons = UI::CreateRect("pn_menu", root, kScreen);
  menu->pn_menu = buttons;
  // The ad manager's social buttons show beside the menu's own.
  buttons->AddComponent<AdWidgetSpot>(AdWidgetSpot::Widget::SocialBtns);
  BigButton("SinglePlayer", buttons, {50, 130, 400, 100}, "SINGLE PLAYER", Icon::Flag, kGreen,
            Bind(menu, &Menu::SinglePlayer), 31);
  BigButton("TimeTrail", buttons, {50, 248, 400, 100}, "TIME TRIAL", Icon::Stopwatch, kBlue,
            Bind(menu, &Menu::TimeTrail), 31);
  BigButton("MultiPlayer", buttons, {50, 366, 400, 100}, "MULTIPLAYER", Icon::Versus, kOrange,
            Bind(&manager, &MenuManager::ShowMultiLevel), 31);
  BigButton("Open_Shop", buttons, {50, 484, 400, 100}, "GARAGE", Icon::Bus, kPurple, Bind(menu, &Menu::Open_Shop), 31);
  // A shine sweeps across the three play buttons, one after the other.
  const char* play[] = {"SinglePlayer", "TimeTrail", "MultiPlayer"};
  // The buttons are looked up by name and the result is used unchecked, so the names in play must
  // match those given to BigButton above. The sweep times come out as 1.2, 1.35 and 1.5, which
  // keeps the three shines from running in step.
  for (int k = 0; k < 3; ++k) {
    auto* shine = buttons->transform().Find(play[k])->gameObject()->AddComponent<Shining>();
    shine->width = 0.25f;
    shine->shiningTime = 1.2f + 0.15f * static_cast<float>(k);
  }

  // The game services' screens; each handler binds its button before the first frame.
  IconButton("ShowLeaderBoards", buttons, {1070, 110, 80, 80}, Icon::Podium, kBlue, WithClick(nullptr))
      ->gameObject()
      ->AddComponent<ShowLBHandler>();
  IconButton("ShowAchievements", buttons, {1170, 110, 80, 80}, Icon::Medal, kPurple, WithClick(nullptr))
      ->gameObject()
      ->AddComponent<ShowAchHandler>();
  IconButton("OpenSettingPage", buttons, {940, 620, 80, 80}, Icon::Gear, kSteel, Bind(menu, &Menu::OpenSettingPage));
  IconButton("Rate", buttons, {1050, 620, 80, 80}, Icon::Star, kOrange, Bind(&control, &MenuDemoControl::Rate));
  // The back key's exit flow, for a player with a mouse or a finger.
  IconButton("Exit", buttons, {1160, 620, 80, 80}, Icon::Power, kRed, WithClick([ref = Ref<MenuDemoControl>(&control)] {
               // The callback holds a Ref and not a plain pointer, so a press after the controller
               // is gone finds null and does nothing.
               if (MenuDemoControl* c = ref.get()) c->OnBackKey();
             }));

  // The more-games panel: one of three game tiles shows at a time.
  GameObject* more = Card("pn_moregame", root, {1070, 380, 180, 220}, kCard, 24);
  Label("Caption", more, {1070, 384, 180, 40}, "MORE GAMES", 22, kGold);
  // Points at the controller's three fields so that the loop can fill them by index: k = 0 creates
  // "btn_mg1" with GameTile(0) and stores it in control.btn_mg1. A fourth tile would need its own
  // field here and a higher loop bound.
  Ref<Image>* slots[] = {&control.btn_mg1, &control.btn_mg2, &control.btn_mg3};
  for (int k = 0; k < 3; ++k) {
    auto* tile = UI::CreateRect("btn_mg" + std::to_string(k + 1), more, {1095, 430, 130, 130})->AddComponent<Image>();
    tile->picture = menu_icons::GameTile(k);
    tile->preserveAspect = true;
    auto* b = tile->gameObject()->AddComponent<Button>();
    // White leaves the tile's picture in its own colours.
    DressButton(*b, kWhite);
    tile->gameObject()->AddComponent<itemMoreGame>();
    *slots[k] = tile;
  }
  control.pn_moregame = more;
  control.package1 = "com.vantorra.citycars";
  control.package2 = "com.vantorra.skyhopper";
  control.package3 = "com.vantorra.goalrush";
  root->SetActive(false);
  return menu;
}

// Builds the notice that points the player to the garage. The page component is added while the
// root is still active and before the OK button that calls its Close; the root is hidden as the
// last step.
UpgradePage* BuildUpgradePage(GameObject* canvas) {
  GameObject* root = PageRoot("UpgradePage", canvas);
  page_effects::FadeIn(Fill("Backdrop", root, kScreen, kDim));
  auto* page = root->AddComponent<UpgradePage>();
  Card("Box", root, {340, 180, 600, 360}, kPopup, 30);
  Label("Title", root, {360, 200, 560, 70}, "UPGRADES", 44, kGold);
  Label("Text", root, {380, 280, 520, 110}, "Tune your bus in the garage: faster buses, new wheels and pedals.", 28);
  BigButton("Close", root, {490, 420, 300, 84}, "OK", std::nullopt, kGreen, Bind(page, &UpgradePage::Close));
  root->SetActive(false);
  return page;
}

// Builds one full-screen loading cover, hidden. The fill has alpha 1, so nothing beneath shows
// through while it is up. It is called twice with different names: one cover is shared by the
// controller and the opponent page, the other carries LoadingScenesControll.
GameObject* BuildLoadingOverlay(GameObject* canvas, const std::string& name) {
  GameObject* o = Fill(name, canvas, kScreen, {0.03f, 0.04f, 0.08f, 1});
  PictureImage("Bus", o, {580, 190, 120, 120}, menu_icons::Get(Icon::Bus), kGold);
  Label("Text", o, {340, 310, 600, 80}, "LOADING...", 52, kWhite);
  Label("Tip", o, {240, 400, 800, 50}, "Tip: every crash costs the bus strength", 26, kMuted);
  return Hidden(o);
}

// Builds the exit question on a canvas of its own, because sibling order could not lift it over a
// different canvas. The nesting is layer, holder, dimmed panel, card; the component sits on the
// holder and switches the parts below it.
ExitPopUp* BuildExitPopUp(GameObject* root) {
  GameObject* layer = GameObject::Create("ExitCanvas", root);
  layer->AddComponent<Canvas>()->sortingOrder = kPopupSortingOrder;
  GameObject* holder = UI::CreateRect("ExitPopUp", layer, kScreen);
  GameObject* panel = Fill("ExitInNoNet", holder, kScreen, kDim);
  GameObject* box = Card("PopUp", panel, {360, 190, 560, 340}, kPopup, 32);
  Card("Band", box, {360, 190, 560, 80}, kRed, 32)->GetComponent<Image>()->raycastTarget = false;
  PictureImage("Icon", box, {380, 202, 56, 56}, menu_icons::Get(Icon::Power));
  Label("Title", box, {440, 190, 420, 80}, "EXIT GAME?", 42, kWhite);
  Label("Text", box, {400, 290, 480, 80}, "Your progress is saved. Leave the game now?", 28, kWhite);
  auto* popup = holder->AddComponent<ExitPopUp>();
  popup->readsBackKey = false;  // the scene's controller hands it the presses
  GameObject* no =
      BigButton("NoBtn", box, {410, 420, 210, 84}, "NO", std::nullopt, kGreen, Bind(popup, &ExitPopUp::NoClick))
          ->gameObject();
  GameObject* yes =
      BigButton("YesBtn", box, {660, 420, 210, 84}, "YES", std::nullopt, kRed, Bind(popup, &ExitPopUp::YesClick))
          ->gameObject();
  popup->ExitInNoNet = panel;
  popup->PopUp = box;
  popup->YesBtn = yes;
  popup->NoBtn = no;
  // Only the panel is switched off. The holder stays active, so the component on it remains
  // enabled and can still be asked to open the popup.
  panel->SetActive(false);
  return popup;
}

}  // namespace

// Builds in dependency order: scenery, canvas, controllers, pages, then the links between them.
// The returned struct holds references for the caller, while the root object owns the tree.
MenuScene BuildMenuScene() {
  MenuScene out;
  GameObject* root = GameObject::Create(kMenuScene);
  out.root = root;

  // The live view behind the pages: the equipped bus on its turntable.
  BuildShowroom(root);
  GameObject* canvas = GameObject::Create("MenuCanvas", root);
  canvas->AddComponent<Canvas>();
  out.canvas = canvas;
  // The shades and the coin bar go in before any page, so the pages draw over them.
  BuildShades(canvas);
  BuildCoinBar(canvas);

  // The controller first: the main menu reaches it when first enabled.
  auto* control = GameObject::Create("MenuDemoControl", root)->AddComponent<MenuDemoControl>();
  out.control = control;
  control->NextScenes = kRaceScene;
  auto* web = GameObject::Create("WebViewController", root)->AddComponent<WebViewController>();
  out.webView = web;
  // Has to exist before the main menu, whose multiplayer button is bound to it. Its page
  // references are filled in further down.
  auto* manager = GameObject::Create("MenuManager", root)->AddComponent<MenuManager>();
  out.manager = manager;

  Menu* menu = BuildMainMenu(canvas, *control, *manager);
  out.menu = menu;
  LevelSelectionPage* levels = menu_pages::BuildLevelSelection(canvas);
  out.levels = levels;
  SelectMultiLevel* stakes = menu_pages::BuildStakePage(canvas);
  out.stakes = stakes;
  // Created ahead of the opponent page because that page takes it as an argument. This leaves it
  // beneath the page in sibling order, which is why it is moved to the end afterwards.
  GameObject* loading = BuildLoadingOverlay(canvas, "Loading");
  MultiPlayerPage* opponent = menu_pages::BuildOpponentPage(canvas, loading);
  out.opponent = opponent;
  UpgradePage* upgrade = BuildUpgradePage(canvas);
  out.upgrade = upgrade;
  // The loading overlays above every page.
  loading->transform().SetAsLastSibling();
  control->loading = loading;
  // Needs no move of its own: being created now, it already lands after the siblings made so far.
  GameObject* loaderObj = BuildLoadingOverlay(canvas, "LoadingScenes");
  control->_loading = loaderObj->AddComponent<LoadingScenesControll>();

  MenuGaragePages garage = BuildMenuGaragePages(root, canvas);
  ExitPopUp* exit = BuildExitPopUp(root);
  out.exit = exit;
  control->MoreGameQuit = exit->gameObject();

  // The links run both ways: the main menu and the manager each know level selection, and level
  // selection knows the main menu. They are plain assignments, so a page added to the flow must be
  // linked here too.
  menu->_levelselectionpage = levels;
  menu->_upgradepage = upgrade;
  manager->_menu = menu;
  manager->_levelselectionpage = levels;
  manager->_upgradepage = upgrade;
  manager->_selectmultilevel = stakes;
  manager->muiti = opponent;
  levels->_menu = menu;

  menu->pn_shop = garage.pn_shop;
  manager->pn_shop = garage.pn_shop;
  menu->_settingpage = garage.settings;
  manager->_selectProfile = garage.profile;
  // The garage's own buttons play their click.
  using page_widgets::Bind;
  // The using declaration above hides menu_widgets' Bind for the rest of this function, so these
  // callbacks add no second click sound. Each is attached only when the garage builder supplied
  // its target.
  if (garage.profile) garage.profile->openMenu = Bind(menu, &Menu::Open);
  if (garage.store) garage.store->backToMenu = Bind(manager, &MenuManager::ShowMenu);
  // The garage creates its race button with an empty callback, as it has no access to the manager;
  // this listener gives the button its action.
  if (garage.garageRace) garage.garageRace->onClick.AddListener(Bind(manager, &MenuManager::Levelselection));
  // Joins the listener the button already has, which closes the garage's rate panel, so one press
  // both hides the panel and asks for the rating.
  if (garage.rateGame) garage.rateGame->onClick.AddListener(Bind(control, &MenuDemoControl::Rate));
  return out;
}

}  // namespace vt::scenes
