/*
 * Assembles a playable race: the screen, the pages, the router between them, the manager and the
 * templates it works from. The builders mostly create objects and store references to them in the
 * router and the manager, while button presses travel back through bound methods of those two. The
 * manager stays asleep during this wiring. Activating it creates the track, and the finished track
 * is then walked to add its trigger rules.
 */
#include "scenes/race_scene.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "content/level_catalog.h"
#include "content/mesh_builder.h"
#include "content/sky_looks.h"
#include "content/track_loader.h"
#include "content/track_markers.h"
#include "content/vehicle_templates.h"
#include "menu/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/path_mover.h"
#include "race/bus_recovery.h"
#include "race/check_trigger.h"
#include "race/count_down_label.h"
#include "race/ingame_manager.h"
#include "race/mirror_script.h"
#include "race/moving_ai_car.h"
#include "race/race_hooks.h"
#include "race/route_map.h"
#include "race/scene_effects.h"
#include "race/spawn_ai_traffic.h"
#include "race/speed_controller.h"
#include "race/speedometer.h"
#include "race/ui_manager.h"
#include "race_pages/control_pictures.h"
#include "race_pages/page_widgets.h"
#include "scenes/build_list.h"

namespace vt::scenes {

namespace {

using namespace page_widgets;

constexpr Color kHud = {0.08f, 0.10f, 0.16f, 0.78f};
constexpr Color kShieldBlue = {0.35f, 0.80f, 1.0f, 0.22f};

// Returns its argument so that an object can be created, hidden and stored in one expression.
GameObject* Hidden(GameObject* g) {
  g->SetActive(false);
  return g;
}

// The clock panel with its label (the label's parent is the panel).
Text* BuildClock(GameObject* canvas) {
  GameObject* panel = Panel("TimerPanel", canvas, {540, 12, 200, 64}, kHud);
  panel->AddComponent<HideObject>();
  // The panel is a display, so it lets presses through to what lies behind it.
  panel->GetComponent<Image>()->raycastTarget = false;
  return Label("GameplayTimer", panel, {540, 12, 200, 64}, "00:00", 40, kTitle, TextAnchor::MiddleCenter, true);
}

// The damage gauge; the bar's parent is the whole gauge.
Image* BuildDamageGauge(GameObject* canvas) {
  GameObject* gauge = Panel("DamageGauge", canvas, {24, 18, 340, 60}, kHud);
  gauge->AddComponent<HideObject>();
  gauge->GetComponent<Image>()->raycastTarget = false;
  Label("Caption", gauge, {36, 18, 80, 60}, "BUS", 26, kLight, TextAnchor::MiddleLeft, true);
  Panel("Track", gauge, {116, 32, 236, 32}, {0.05f, 0.06f, 0.09f, 1})->GetComponent<Image>()->raycastTarget = false;
  // The bar sits 4 units inside the track on all sides (116 + 4 = 120, 236 - 8 = 228), which
  // leaves a dark rim around it.
  auto* bar = UI::CreateRect("DamageBar", gauge, {120, 36, 228, 24})->AddComponent<Image>();
  bar->color = kGreen;
  bar->raycastTarget = false;
  // The filled type makes the bar shrink by its fill amount instead of by its rectangle. It starts
  // at 1, a full bar.
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->setFillAmount(1);
  return bar;
}

// The touch-buttons look of the steering toggle: a left and a right arrow.
PicturePtr ArrowsPicture() {
  constexpr int kSize = 64;
  auto pic = std::make_shared<Picture>();
  pic->name = "steer_arrows";
  pic->width = kSize;
  pic->height = kSize;
  // The buffer starts fully transparent, so the pixels skipped below need no writing.
  pic->rgba.assign(kSize * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    int half = std::abs(y - kSize / 2);  // the arrows narrow towards their tips
    for (int x = 0; x < kSize; ++x) {
      // On the middle row half is 0, so the left arrow covers x 4 to 27 and the right one 36 to
      // 59. At y = 10 half is 22, which leaves 26 to 27 and 36 to 37. From a half of 24 on, both
      // are empty.
      bool left = x >= 4 + half && x < 28;
      bool right = x < kSize - 4 - half && x >= kSize - 28;
      if (!left && !right) continue;
      uint8_t* px = &pic->rgba[static_cast<size_t>((y * kSize + x) * 4)];
      px[0] = px[1] = px[2] = 245;
      px[3] = 255;
    }
  }
  return pic;
}

// Bottom centre, between the wheel and the pedals.
void BuildSpeedometer(GameObject* canvas) {
  GameObject* panel = Panel("Speedometer", canvas, {560, 596, 160, 104}, kHud);
  panel->GetComponent<Image>()->raycastTarget = false;
  auto* meter = panel->AddComponent<Speedometer>();
  meter->label = Label("Speed", panel, {560, 600, 160, 66}, "0", 48, kTitle, TextAnchor::MiddleCenter, true);
  Label("Unit", panel, {560, 662, 160, 32}, "km/h", 22, kLight, TextAnchor::MiddleCenter);
}

void BuildShieldOffer(GameObject* canvas, IngameManager& race) {
  GameObject* popup = Panel("ShieldPopup", canvas, {390, 150, 500, 400}, kBox);
  Label("Title", popup, {410, 165, 460, 60}, "SHIELD BOOST", 40, kTitle, TextAnchor::MiddleCenter, true);
  Label("Desc", popup, {410, 225, 460, 60}, "Watch a video for 5 s of extra push", 24);
  race.FullNitroImage = Gauge("FullNitroImage", popup, {430, 300, 340, 36}, kOrange);
  race.NitroCountDownTxt =
      Label("NitroCountDownTxt", popup, {790, 290, 70, 56}, "5", 40, kTitle, TextAnchor::MiddleCenter, true);
  LabelButton("WatchVideo", popup, {490, 380, 300, 80}, "WATCH VIDEO", kGreen,
              Bind(&race, &IngameManager::StartWithShield));
  LabelButton("Close", popup, {830, 160, 50, 50}, "X", kRed, Bind(&race, &IngameManager::HideShiedPoup));
  // Hidden last, once its parts are in place; the manager holds the reference it needs to show it.
  race.ShieldPopup = Hidden(popup);
}

// Both the router and the manager must exist already: the buttons bind to them, and the parts that
// change during the race are stored in their fields.
void BuildHud(GameObject* canvas, UIManager& router, IngameManager& race) {
  router.GameplayTimer = BuildClock(canvas);
  race.DamageBar = BuildDamageGauge(canvas);

  race.pauseBtn =
      LabelButton("PauseBtn", canvas, {1176, 14, 88, 88}, "II", kBlue, Bind(&router, &UIManager::ShowPausePage));
  // This button takes the same rectangle as the pause button, so the two are not meant to show
  // together. It starts hidden.
  race.BackBtn =
      LabelButton("BackBtn", canvas, {1176, 14, 88, 88}, "<", kBlue, Bind(&router, &UIManager::ShowQuitPage));
  race.BackBtn->gameObject()->SetActive(false);

  // The toggle shows the mode a press switches to.
  router.SteerImg = control_pictures::SteeringWheel(1);
  router.ArrowIMg = ArrowsPicture();
  Button* steer =
      LabelButton("SteerBtn", canvas, {1076, 14, 88, 88}, "", kGrey, Bind(&router, &UIManager::ChangeSteer));
  auto* steerPic = UI::CreateRect("Picture", steer->gameObject(), {1082, 20, 76, 76})->AddComponent<Image>();
  steerPic->raycastTarget = false;
  steerPic->preserveAspect = true;
  // The first picture has to agree with the mode already chosen: index 2 starts with the arrows
  // and any other value with the wheel.
  steerPic->picture = UIManager::SteerIndex == 2 ? router.ArrowIMg : router.SteerImg;
  router.Steer = steerPic;

  race.BoosterBtn = LabelButton("BoosterBtn", canvas, {1120, 250, 140, 140}, "SHIELD", kOrange,
                                Bind(&race, &IngameManager::ActivatedShield));
  race.BoosterBtn->gameObject()->SetActive(false);
  GameObject* effect = Panel("BoosterEffect", canvas, {0, 0, 1280, 720}, kShieldBlue);
  // The tint covers the whole canvas. If it took presses, it would block the controls beneath it
  // for as long as it shows.
  effect->GetComponent<Image>()->raycastTarget = false;
  race.BoosterEffect = Hidden(effect);

  GameObject* countDown = Panel("CountDown", canvas, {490, 230, 300, 200}, kHud);
  Label("Text", countDown, {490, 240, 300, 60}, "GET READY", 40, kTitle, TextAnchor::MiddleCenter, true);
  auto* figure = countDown->AddComponent<CountDownLabel>();
  // The length comes from the manager's constant, so the figure and the manager's countdown share
  // one value. The "5" below is just the text the label is created with.
  figure->seconds = IngameManager::kCountDownSeconds;
  figure->label = Label("Seconds", countDown, {490, 300, 300, 120}, "5", 96, kLight, TextAnchor::MiddleCenter, true);
  race.CountDown = Hidden(countDown);

  GameObject* help = Panel("Help", canvas, {340, 140, 600, 240}, kHud);
  help->GetComponent<Image>()->raycastTarget = false;
  Label("Title", help, {360, 150, 560, 50}, "HOW TO DRIVE", 32, kTitle, TextAnchor::MiddleCenter, true);
  Label("Text", help, {360, 205, 560, 160},
        "Steer with the wheel, press the pedals to drive and brake. Reach the finish before the clock runs out; "
        "every crash costs the bus strength.",
        24);
  race.Help = Hidden(help);

  BuildShieldOffer(canvas, race);
  BuildRouteMap(canvas);
  BuildSpeedometer(canvas);
}

// The reset offer: its component on the scene, its button on the race screen.
void BuildRecovery(GameObject* root, GameObject* canvas) {
  // The component lives on its own object and not on the button, so hiding the button does not
  // switch the component off.
  auto* recovery = GameObject::Create("BusRecovery", root)->AddComponent<BusRecovery>();
  recovery->ResetBtn = LabelButton("ResetBtn", canvas, {500, 96, 280, 72}, "RESET BUS (R)", kOrange,
                                   Bind(recovery, &BusRecovery::ResetBus));
  recovery->ResetBtn->gameObject()->SetActive(false);
}

// The bus templates carry the track rules (damage and the shield effect) and their race tags.
void DressBuses(const std::vector<GameObject*>& buses, const char* tag, bool player) {
  // Built on the first call and then shared by all the player's buses, since the shield box has
  // the same size on each.
  static const std::shared_ptr<const Mesh> shieldMesh = [] {
    Mesh m;
    content::MeshBuilder(m).Box({0, 1.7f, 0}, {3.1f, 3.8f, 12.2f}, {0.35f, 0.80f, 1.0f, 0.35f});
    return content::Share(std::move(m));
  }();
  for (GameObject* bus : buses) {
    bus->setTag(tag);
    if (!player) {
      // The opponent's top speed pulses about the player's.
      bus->AddComponent<SpeedController>()->IsMultiplayerAi = true;
      continue;
    }
    auto* rules = bus->AddComponent<CheckTrigger>();
    GameObject* fx = GameObject::Create("ShieldEffect", bus);
    auto* r = fx->AddComponent<MeshRenderer>();
    r->setSharedMesh(shieldMesh);
    r->setUnlit(true);
    // The rules component keeps the reference so that it can switch the effect.
    rules->ShieldEffect = fx;
    // The player's side mirrors reflect the road behind: a smaller image, a
    // nearer far plane than the main view's, far meshes sooner, and the two
    // drawn in turns.
    for (const char* name : {"SideMirror_L", "SideMirror_R"})
      if (Transform* glass = bus->transform().Find(name)) {
        // A bus without an object of that name is simply left without that mirror.
        MirrorScript* mirror = MakeMirror(*glass->gameObject());
        mirror->TextureSize = 128;
        mirror->FarClipPlane = 300;
        mirror->DetailDistanceScale = 2;
        mirror->RefreshFrames = 2;
      }
  }
}

void BuildCamera(GameObject* root) {
  GameObject* cam = GameObject::Create("Main Camera", root);
  cam->setTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->AddComponent<FollowCamera>();
}

}  // namespace

// The order matters. The touch panel comes before the pages that dress it, the pages before the
// router that refers to them, and the router and manager before the race screen that binds to
// both. Templates, skies, camera and sound are all in place before the manager is activated. An
// engine must be current, because its pointer is dereferenced straight away.
RaceScene BuildRaceScene() {
  RaceScene out;
  InstallRaceVehicleHooks(*Engine::Current());
  GameObject* root = GameObject::Create(kRaceScene);
  out.root = root;

  GameObject* canvas = GameObject::Create("RaceCanvas");
  canvas->AddComponent<Canvas>();
  out.canvas = canvas;

  // The on-screen driving controls: their state object, and the container
  // whose touch panel the pages dress with the equipped wheel and pedals.
  GameObject* controls = UI::CreateRect("Controlls", canvas, {0, 420, 1280, 300});
  GameObject* touchPanel = UI::CreateRect("TouchPanel", controls, {0, 420, 1280, 300});
  auto* driving = GameObject::Create("DrivingControls", root)->AddComponent<DrivingControls>();
  driving->setTouchPanel(touchPanel);
  // The steering mode is taken from the static index, the same value that picks the toggle's first
  // picture.
  driving->SetSteeringMode(UIManager::SteerIndex);

  out.pages = BuildRacePages(touchPanel);

  auto* router = GameObject::Create("UIManager", root)->AddComponent<UIManager>();
  out.router = router;
  router->levelCompletePage = out.pages.levelComplete;
  router->levelFailPage = out.pages.levelFail;
  router->pausePage = out.pages.pause;
  router->loadingPage = out.pages.loading;
  router->resumePage = out.pages.resume;
  router->quitPage = out.pages.quit;
  router->pn_rate = out.pages.pn_rate;

  // The manager's object stays inactive until every reference is set: its
  // scene-load step runs on activation and creates the track.
  GameObject* managerObj = Hidden(GameObject::Create("IngameManager", root));
  auto* race = managerObj->AddComponent<IngameManager>();
  out.race = race;
  // The manager gets the outer container, while the driving controls and the pages get the touch
  // panel inside it.
  race->Controlls = controls;
  BuildHud(canvas, *router, *race);
  BuildRecovery(root, canvas);

  // An inactive parent keeps the templates from being drawn or updated while they serve as
  // originals.
  GameObject* templates = Hidden(GameObject::Create("Templates", root));
  content::VehicleTemplates vehicles = content::MakeVehicleTemplates(templates);
  DressTrafficTemplates(vehicles.traffic);
  // The buses are dressed before they are handed to the manager, so what it receives already
  // carries the tags and rules.
  DressBuses(vehicles.buses, "Player", true);
  DressBuses(vehicles.opponents, "AI", false);
  for (GameObject* g : vehicles.buses) race->ALLBUSES.emplace_back(g);
  for (GameObject* g : vehicles.opponents) race->ALLAIBUSES.emplace_back(g);
  for (GameObject* g : vehicles.traffic) race->AllAiTraffic.emplace_back(g);
  // Levels count from 1 but the list from 0: level 1 is stored at index 0, so the order of this
  // loop must stay.
  for (int level = 1; level <= content::kLevelCount; ++level)
    race->AllLevels.emplace_back(content::MakeLevelTemplate(level, templates));
  for (auto& sky : content::LoadSkyLooks()) race->SkyBox.push_back(sky);

  BuildCamera(root);
  // The race's own sound player: the pages play the win and fail sounds through it.
  SoundManager::Create(root);

  managerObj->SetActive(true);
  // The track exists only after the activation above. If none was created, there is nothing to arm
  // and the scene is still returned.
  if (GameObject* level = race->_level.get()) {
    ArmTrackTriggers(*level);
    ArmTrafficSpawns(*level);
  }
  return out;
}

// Walks the tree with its own stack instead of recursion, starting with the level object itself.
// The visiting order has no effect on the result.
int ArmTrackTriggers(GameObject& level) {
  int armed = 0;
  std::vector<Transform*> stack{&level.transform()};
  while (!stack.empty()) {
    GameObject* g = stack.back()->gameObject();
    stack.pop_back();
    // Children are pushed before the tag test, so tagged objects under an untagged parent are
    // still found.
    for (Transform* c : g->transform().children()) stack.push_back(c);
    const std::string& tag = g->tag();
    if (tag != "Finish" && tag != "Booster" && tag != "FailCube" && tag != "AI_CAR_TRIGGER") continue;
    // An object that already has the rules is skipped and not counted, so a second call on the
    // same track adds nothing and returns 0.
    if (g->GetComponent<CheckTrigger>()) continue;
    auto* rules = g->AddComponent<CheckTrigger>();
    // Only objects with a scripted zone get a vehicle to start; the others leave that field as it
    // was created.
    if (auto* zone = g->GetComponent<content::ScriptedVehicleZone>()) rules->AICar = zone->AICar();
    ++armed;
  }
  return armed;
}

}  // namespace vt::scenes
