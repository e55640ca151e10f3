/*
 * Builds the race's pages on a canvas of their own and returns references to them for the router
 * to show. A typical page is a dimmed backdrop and a box with its component on the root, labels
 * that the component fills in, and buttons bound to its methods. Creation order decides what
 * covers what: the driving controls come first, then the pages, then the loading screens. Pages
 * are left hidden when the build ends.
 */
#include "scenes/race_scene_pages.h"

#include <string>

#include "ads/ad_widget_spot.h"
#include "ads/pn_rate_ig.h"
#include "menu/loading_page.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race_pages/control_pictures.h"
#include "race_pages/ingam_quit_page.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/page_widgets.h"
#include "race_pages/pause_page.h"
#include "race_pages/resume_page.h"
#include "race_pages/ui_control.h"
#include "scenes/page_effects.h"

namespace vt {
namespace {

using namespace page_widgets;

constexpr Rect kScreen{0, 0, kCanvasWidth, kCanvasHeight};
// Puts these pages above a canvas that keeps a lower sorting order, such as one left at zero.
constexpr int kPagesSortingOrder = 10;

// A page's object over the whole canvas, with its dimmed backdrop and its box.
// The backdrop takes every press, so the race screen behind cannot be touched.
GameObject* PageRoot(const std::string& name, GameObject* canvas, const Rect& box, Color boxColor = kBox) {
  GameObject* page = UI::CreateRect(name, canvas, kScreen);
  // The fade takes its final opacity from the panel, so the panel must already have the dim colour
  // when it is passed in.
  scenes::page_effects::FadeIn(Panel("Backdrop", page, kScreen, kDim));
  Panel("Box", page, box, boxColor);
  return page;
}

// A full-screen "LOADING..." overlay, hidden.
GameObject* LoadingOverlay(const std::string& name, GameObject* canvas) {
  GameObject* o = Panel(name, canvas, kScreen, {0.04f, 0.05f, 0.08f, 1});
  Label("Text", o, {440, 320, 400, 80}, "LOADING...", 44, kLight, TextAnchor::MiddleCenter, true);
  o->SetActive(false);
  return o;
}

// A result strip: a caption on the left, its number label on the right.
Text* Strip(const std::string& name, GameObject* page, float y, const std::string& caption, Ref<GameObject>& strip) {
  GameObject* s = Panel(name, page, {390, y, 500, 64}, kStrip);
  s->GetComponent<Image>()->raycastTarget = false;
  Label("Caption", s, {410, y, 260, 64}, caption, 26, kLight, TextAnchor::MiddleLeft, true);
  strip = s;
  return Label("Value", s, {680, y, 190, 64}, "0", 32, kTitle, TextAnchor::MiddleRight, true);
}

void BuildResumePage(GameObject* canvas, RacePages& out) {
  GameObject* root = PageRoot("ResumePage", canvas, {340, 150, 600, 420});
  auto* page = root->AddComponent<ResumePage>();
  page->Tittle = Label("Tittle", root, {360, 170, 560, 70}, "TIME UP !", 44, kTitle, TextAnchor::MiddleCenter, true);
  // The title has no children, so it can start its drop as soon as it is created.
  scenes::page_effects::DropIn(page->Tittle->gameObject());
  Label("Desc", root, {380, 250, 520, 60}, "Watch a video to go on with the race", 24);
  // The page keeps the gauge's image so that it can change how full it is.
  page->FillImage = Gauge("Gauge", root, {400, 330, 480, 40}, kOrange);
  LabelButton("WatchVideo", root, {440, 400, 400, 80}, "WATCH VIDEO", kGreen, Bind(page, &ResumePage::WatchVideo));
  LabelButton("CloseBtn", root, {880, 160, 50, 50}, "X", kRed, Bind(page, &ResumePage::CloseBtn));
  // The page's component is stored, not its object; the object is reached through it when the
  // pages are hidden at the end.
  out.resume = page;
}

void BuildLevelCompletePage(GameObject* canvas, RacePages& out) {
  GameObject* root = PageRoot("LevelCompletePage", canvas, {340, 40, 600, 640});
  auto* page = root->AddComponent<LevelCompletePage>();
  scenes::page_effects::DropIn(
      Label("Title", root, {360, 55, 560, 60}, "LEVEL COMPLETE", 44, kTitle, TextAnchor::MiddleCenter, true));
  GameObject* congrats = Panel("Congrats", root, {440, 125, 400, 50}, kOrange);
  congrats->GetComponent<Image>()->raycastTarget = false;
  Label("Text", congrats, {440, 125, 400, 50}, "CONGRATULATIONS !", 28, kLight, TextAnchor::MiddleCenter, true);
  page->Congrats = congrats;
  // The rows are 75 apart and 64 high, which leaves gaps of 11. The third ends at 345 + 64 = 409,
  // exactly where the best-time line begins, so moving a row means moving that line too.
  page->LevelScore_Txt = Strip("Strip1", root, 195, "SCORE", page->Strip1);
  page->CoinsEarn_Txt = Strip("Strip2", root, 270, "COINS EARNED", page->Strip2);
  page->RaceReward_Txt = Strip("Strip3", root, 345, "RACE REWARD", page->Strip3);
  page->BestTime_Txt =
      Label("BestTime", root, {390, 409, 260, 31}, "BEST 00:00", 24, kLight, TextAnchor::MiddleLeft, true);
  // It shares the line with the best time: that label ends at 390 + 260 = 650, where this one
  // starts, and this one is aligned to the right.
  page->NewBest =
      Label("NewBest", root, {650, 409, 240, 31}, "NEW BEST!", 26, kTitle, TextAnchor::MiddleRight, true)->gameObject();
  // Hidden by default, so a finish without a new best needs no extra step.
  page->NewBest->SetActive(false);
  LabelButton("Home", root, {380, 440, 160, 80}, "HOME", kGrey, Bind(page, &LevelCompletePage::Home));
  LabelButton("Retry", root, {560, 440, 160, 80}, "RETRY", kBlue, Bind(page, &LevelCompletePage::Retry));
  LabelButton("Next", root, {740, 440, 160, 80}, "NEXT", kGreen, Bind(page, &LevelCompletePage::Next));
  LabelButton("WatchVideo", root, {380, 550, 330, 70}, "+1000 COINS VIDEO", kOrange,
              Bind(page, &LevelCompletePage::WatchVideo));
  // The two lower buttons fit the width of the row above: both rows run from 380 to 900.
  LabelButton("ShareNow", root, {730, 550, 170, 70}, "SHARE", kBlue, Bind(page, &LevelCompletePage::ShareNow));
  // The ad manager's more-games box shows beside the page.
  root->AddComponent<AdWidgetSpot>(AdWidgetSpot::Widget::LCMoreGames);
  out.levelComplete = page;
}

void BuildLevelFailPage(GameObject* canvas, RacePages& out) {
  GameObject* root = PageRoot("LevelFailPage", canvas, {340, 130, 600, 460});
  auto* page = root->AddComponent<LevelFailPage>();
  scenes::page_effects::DropIn(
      Label("Title", root, {360, 150, 560, 70}, "LEVEL FAILED", 48, kRed, TextAnchor::MiddleCenter, true));
  Label("Desc", root, {380, 230, 520, 60}, "Try the race again", 26);
  LabelButton("Home", root, {400, 320, 220, 80}, "HOME", kGrey, Bind(page, &LevelFailPage::Home));
  // The object is named "Next" after the method it calls, while the player reads RETRY.
  LabelButton("Next", root, {660, 320, 220, 80}, "RETRY", kGreen, Bind(page, &LevelFailPage::Next));
  LabelButton("WatchVideo", root, {400, 440, 480, 80}, "+1000 COINS VIDEO", kOrange,
              Bind(page, &LevelFailPage::WatchVideo));
  out.levelFail = page;
}

void BuildPausePage(GameObject* canvas, RacePages& out) {
  GameObject* root = PageRoot("PausePage", canvas, {390, 140, 500, 440});
  auto* page = root->AddComponent<PausePage>();
  scenes::page_effects::DropIn(
      Label("Title", root, {410, 160, 460, 70}, "PAUSED", 48, kTitle, TextAnchor::MiddleCenter, true));
  LabelButton("ContinueGame", root, {490, 250, 300, 80}, "CONTINUE", kGreen, Bind(page, &PausePage::ContinueGame));
  LabelButton("Retry", root, {490, 350, 300, 80}, "RETRY", kBlue, Bind(page, &PausePage::Retry));
  LabelButton("Home", root, {490, 450, 300, 80}, "HOME", kGrey, Bind(page, &PausePage::Home));
  out.pause = page;
}

void BuildQuitPage(GameObject* canvas, RacePages& out) {
  GameObject* root = PageRoot("IngamQuitPage", canvas, {390, 200, 500, 320});
  auto* page = root->AddComponent<IngamQuitPage>();
  scenes::page_effects::DropIn(
      Label("Title", root, {410, 220, 460, 60}, "QUIT RACE ?", 44, kTitle, TextAnchor::MiddleCenter, true));
  Label("Desc", root, {410, 290, 460, 60}, "You will lose this race", 26);
  LabelButton("NoClick", root, {430, 400, 190, 80}, "NO", kGreen, Bind(page, &IngamQuitPage::NoClick));
  LabelButton("YesClick", root, {660, 400, 190, 80}, "YES", kRed, Bind(page, &IngamQuitPage::YesClick));
  out.quit = page;
}

// Created inactive, so that the popup's first showing by the router is its first enabling.
void BuildRatePopup(GameObject* canvas, RacePages& out) {
  GameObject* root = UI::CreateRect("pn_rate", canvas, kScreen);
  // This has to come before the component is added below; on an active object the component would
  // be enabled during the build.
  root->SetActive(false);
  Panel("Backdrop", root, kScreen, kDim);
  Panel("Box", root, {340, 170, 600, 380}, kBox);
  auto* popup = root->AddComponent<Pn_rateIG>();
  Label("Title", root, {360, 190, 560, 60}, "RATE US", 44, kTitle, TextAnchor::MiddleCenter, true);
  Label("Desc", root, {380, 255, 520, 60}, "Do you like the game? Give it five stars!", 24);
  const PicturePtr star = control_pictures::Star();
  // The two arrays run in parallel: index i stands for star i + 1, giving the field for its lit
  // picture and the method for its press. Both need as many entries as the loop has turns.
  Ref<GameObject>* lit[] = {&popup->star1, &popup->star2, &popup->star3, &popup->star4, &popup->star5};
  void (Pn_rateIG::*clicks[])() = {&Pn_rateIG::click_1star, &Pn_rateIG::click_2start, &Pn_rateIG::click_3start,
                                   &Pn_rateIG::click_4star, &Pn_rateIG::click_5star};
  for (int i = 0; i < 5; ++i) {
    // Stars are 90 wide and 100 apart. The first starts at 395 and the last ends at 795 + 90 =
    // 885, so the row is centred on 640, the middle of the canvas.
    const Rect r{395.f + i * 100.f, 350, 90, 90};
    const std::string n = std::to_string(i + 1);
    GameObject* button = UI::CreateRect("Star" + n, root, r);
    // The grey star stays in place and also serves as the button's press area.
    auto* unlit = button->AddComponent<Image>();
    unlit->picture = star;
    unlit->color = {0.35f, 0.37f, 0.42f, 1};
    unlit->preserveAspect = true;
    button->AddComponent<Button>()->onClick.AddListener(Bind(popup, clicks[i]));
    // The gold star covers the grey one exactly, so lighting a star means activating this child.
    // It takes no presses, which leaves a lit star still clickable.
    GameObject* on = UI::CreateRect("Lit", button, r);
    auto* img = on->AddComponent<Image>();
    img->picture = star;
    img->color = kTitle;
    img->preserveAspect = true;
    img->raycastTarget = false;
    on->SetActive(false);
    *lit[i] = on;
  }
  popup->ThankYouBtn = LabelButton("ThankYouBtn", root, {490, 455, 300, 76}, "THANK YOU", kGreen,
                                   Bind(popup, &Pn_rateIG::click_thankyou))
                           ->gameObject();
  // It starts hidden, and the popup holds the reference to bring it up.
  popup->ThankYouBtn->SetActive(false);
  // Both the object and its component are returned: the router is given the object, while the
  // component gives access to the popup's own methods.
  out.pn_rate = root;
  out.rate = popup;
}

// The on-screen wheel and pedals that the controller dresses, in the race
// screen's controls container.
void BuildDrivingControlImages(GameObject* parent, UI_Control& controls) {
  auto image = [parent](const std::string& name, const Rect& r) {
    auto* img = UI::CreateRect(name, parent, r)->AddComponent<Image>();
    img->preserveAspect = true;
    return img;
  };
  controls.steeringwhell = image("SteeringWheel", {40, 440, 240, 240});
  controls.brake = image("Brake", {1000, 540, 110, 150});
  controls.gas = image("Gas", {1140, 480, 100, 210});
  // These are the sets of pictures the controller chooses from. The images above are created
  // without one, so nothing is drawn in its final look until the controller dresses them.
  controls.sp_steeringwhell = control_pictures::SteeringWheels();
  controls.sp_gas = control_pictures::GasPedals();
  controls.sp_brake = control_pictures::BrakePedals();
}

// This panel belongs to the controller and not to the page list, so it is hidden here and its
// reference goes to the controller alone.
void BuildCoinsVideoPanel(GameObject* canvas, UI_Control& controls) {
  GameObject* root = PageRoot("pn_viewads", canvas, {390, 190, 500, 340});
  Label("Title", root, {410, 210, 460, 60}, "NOT ENOUGH COINS", 40, kTitle, TextAnchor::MiddleCenter, true);
  Label("Desc", root, {410, 275, 460, 70}, "Watch a video to get 1000 coins", 26);
  LabelButton("View_ads", root, {490, 360, 300, 80}, "WATCH VIDEO", kGreen, Bind(&controls, &UI_Control::View_ads));
  LabelButton("back_viewads", root, {840, 200, 40, 40}, "X", kRed, Bind(&controls, &UI_Control::back_viewads));
  root->SetActive(false);
  controls.pn_viewads = root;
}

void BuildLoadingPage(GameObject* canvas, RacePages& out) {
  GameObject* root = LoadingOverlay("LoadingPage", canvas);
  // Created active so the page registers itself, then hidden.
  root->SetActive(true);
  // The component is added while the object is active, and the reference stays usable after the
  // object is hidden again.
  out.loading = root->AddComponent<LoadingPage>();
  root->SetActive(false);
}

}  // namespace

// With no container passed in, the wheel and pedals get a full-screen one on the pages' own
// canvas, so the pages can also be built without a race screen.
RacePages BuildRacePages(GameObject* drivingControls) {
  RacePages out;
  GameObject* canvas = GameObject::Create("RacePages");
  canvas->AddComponent<Canvas>()->sortingOrder = kPagesSortingOrder;
  out.canvas = canvas;

  // The controller first: its wheel and pedals lie under every page, and it
  // must be registered before the pages that reach it.
  GameObject* controlsObj = GameObject::Create("UI_Control", canvas);
  GameObject* controlsParent = drivingControls ? drivingControls : UI::CreateRect("RaceControls", canvas, kScreen);
  // Its first frame dresses the images set up below.
  auto* controls = controlsObj->AddComponent<UI_Control>();
  // The images must be set before the controller's first frame, which is why this follows at once
  // in the same build step.
  BuildDrivingControlImages(controlsParent, *controls);
  out.controls = controls;

  BuildResumePage(canvas, out);
  BuildLevelCompletePage(canvas, out);
  BuildLevelFailPage(canvas, out);
  BuildPausePage(canvas, out);
  BuildQuitPage(canvas, out);
  BuildRatePopup(canvas, out);
  BuildCoinsVideoPanel(canvas, *controls);
  // The pages' loading overlays and the loading page cover everything.
  GameObject* failLoading = LoadingOverlay("LevelFailLoading", canvas);
  GameObject* pauseLoading = LoadingOverlay("PauseLoading", canvas);
  // The overlays are attached afterwards because they are created after the pages, to lie above
  // them. Both pages must have been built by now, since their references are followed here.
  out.levelFail->Loading = failLoading;
  out.pause->Loading = pauseLoading;
  // Built last, so the loading page lies above the other overlays as well.
  BuildLoadingPage(canvas, out);

  // Every page starts hidden.
  for (GameObject* page : {out.resume->gameObject(), out.levelComplete->gameObject(), out.levelFail->gameObject(),
                           out.pause->gameObject(), out.quit->gameObject()})
    page->SetActive(false);
  // The rate popup, the coins panel and the loading screens are not in the list above because
  // their builders have already hidden them.
  return out;
}

}  // namespace vt
