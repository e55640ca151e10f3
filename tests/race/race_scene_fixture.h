/*
 * Gives race tests a scene they can load, replay and inspect. The constructor resets the game's
 * static state and registers Build as the loader of "Theme_1"; StartRace picks the level, loads
 * that scene and steps one frame. Build creates the interface and pages first, then the router,
 * then the race manager, which stays inactive until its references are filled. Tests reach the
 * running objects through the static Obj references and through the members Build stores, which
 * every further load overwrites.
 */
#pragma once
// A small race scene for the race's own components: the real outcome router
// and race manager with every scene reference, the race pages, and tiny
// templates (a flat level with its placement objects, a player bus and an
// opponent bus with vehicle controllers but no wheels). The engine has an
// in-memory preference store, a reachable network, an initialised video
// network (1 s videos; the result is the test's to script), the publisher SDK
// stand-in and the race's vehicle hooks.
#include <memory>
#include <string>
#include <vector>

#include "ads/pn_rate_ig.h"
#include "menu/level_selection_page.h"
#include "menu/loading_page.h"
#include "menu/menu.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/check_trigger.h"
#include "race/ingame_manager.h"
#include "race/race_hooks.h"
#include "race/ui_manager.h"
#include "race_pages/ingam_quit_page.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/page_log.h"
#include "race_pages/pause_page.h"
#include "race_pages/resume_page.h"
#include "race_pages/ui_control.h"
#include "scenes/race_scene_pages.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::test {

class RaceSceneFixture : public EngineFixture {
 protected:
  static constexpr float kBusTopSpeed = 95;

  // The base fixture is constructed first, so engine() is ready when these references bind. They
  // bind in the order the members are declared, so keep both orders the same.
  RaceSceneFixture()
      : prefs_(engine().AddSubsystem<PrefStore>()),
        net_(Network::Of(engine())),
        videos_(VideoAdNetwork::Of(engine())),
        sdk_(PublisherSdk::Install(engine())) {
    // The game's flags are statics that outlive a fixture, so a value left by one test would
    // otherwise leak into the next.
    ResetSharedState();
    IngameManager::isShieldActivated = false;
    net_.settings().reachable = true;
    videos_.Initialize("1234567");
    videos_.settings().duration = 1;
    // The fog starts come out as 100, 200 and 300. The skies are made here and not in Build, so
    // every load hands the manager the same objects and a test can compare against skies_.
    for (int i = 0; i < 3; ++i) {
      auto sky = std::make_shared<SkyMaterial>();
      sky->fogStart = 100.f * static_cast<float>(i + 1);  // tells the three apart
      skies_.push_back(sky);
    }
    InstallRaceVehicleHooks(engine());
    // An empty scene, so code that leaves the race has a "Menu" to load.
    SceneManager::AddToBuildList("Menu", [] {});
    SceneManager::AddToBuildList("Theme_1", [this] { Build(); });
  }

  // Loads the race scene and runs its first frame (the start steps).
  void StartRace(int level) {
    // Set before the load, so that everything starting up in the scene already sees the chosen
    // level.
    LevelSelectionPage::CurrentLevel = level;
    SceneManager::LoadSceneImmediately("Theme_1");
    Frames(1);
  }
  // The same, with the single-player shield offer closed at once.
  void StartRunningRace(int level) {
    // Menu::isSinglePlayer must be set before this call: it decides whether there is an offer to
    // close.
    StartRace(level);
    if (Menu::isSinglePlayer) race()->HideShiedPoup();
  }

  // Looked up on every call; do not keep the pointer across a scene load or a Destroy.
  UIManager* ui() { return UIManager::Obj.get(); }
  IngameManager* race() { return IngameManager::Obj.get(); }
  const std::vector<std::string>& pagesOpened() { return PageLog::Of(engine()).opened(); }
  // An empty reference counts as not shown, and so does an active object under an inactive parent.
  // Components are judged by the object they sit on.
  template <class T>
  static bool Shown(const Ref<T>& c) {
    if constexpr (std::is_same_v<T, GameObject>)
      return c && c->activeInHierarchy();
    else
      return c && c->gameObject()->activeInHierarchy();
  }
  // Calls of "b.a.AdConfig.<method>" for `placement`.
  static int AdCalls(const char* method, const std::string& placement) {
    int n = 0;
    for (const JavaCall& call : JavaBridge::Current()->recorder().CallsTo(PublisherSdk::kAdConfigClass, method))
      if (!call.args.empty() && call.args[0].AsString() == placement) ++n;
    return n;
  }
  // Runs frames until `done` holds or `seconds` of frames have passed; false on the limit.
  template <class F>
  bool FramesUntil(F done, float seconds) {
    // The cast drops the fraction and the + 1 makes up for it: a limit worth 2.5 frames allows 3.
    // The condition is tested before each step, so one that already holds costs no frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) + 1; ++i) {
      if (done()) return true;
      Frames(1);
    }
    // The last frame stepped has not been tested yet.
    return done();
  }

  PrefStore& prefs_;
  Network& net_;
  VideoAdNetwork& videos_;
  PublisherSdk& sdk_;
  std::vector<std::shared_ptr<const SkyMaterial>> skies_;
  RacePages pages_;
  Ref<GameObject> clockPanel_;
  Ref<GameObject> damageGauge_;
  Ref<GameObject> touchPanel_;
  // Counts runs of Build: 1 after the first StartRace, 2 once the race has been loaded again.
  int raceLoads_ = 0;

 private:
  // The position is local to the parent, so a marker keeps its place within its level.
  static GameObject* Marker(const std::string& name, GameObject* parent, const Vec3& at) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(at);
    g->AddComponent<MeshRenderer>();
    return g;
  }
  static Button* AButton(const std::string& name, GameObject* parent) {
    return UI::CreateRect(name, parent, {0, 0, 80, 80})->AddComponent<Button>();
  }

  void Build() {
    ++raceLoads_;
    GameObject* canvas = GameObject::Create("RaceCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* controls = UI::CreateRect("Controlls", canvas, {0, 420, 1280, 300});
    GameObject* touch = UI::CreateRect("TouchPanel", controls, {0, 420, 1280, 300});
    touchPanel_ = touch;
    auto* driving = GameObject::Create("DrivingControls")->AddComponent<DrivingControls>();
    driving->setTouchPanel(touch);
    pages_ = BuildRacePages(touch);

    auto* router = GameObject::Create("UIManager")->AddComponent<UIManager>();
    router->levelCompletePage = pages_.levelComplete;
    router->levelFailPage = pages_.levelFail;
    router->pausePage = pages_.pause;
    router->loadingPage = pages_.loading;
    router->resumePage = pages_.resume;
    router->quitPage = pages_.quit;
    router->pn_rate = pages_.pn_rate;
    GameObject* clock = UI::CreateRect("TimerPanel", canvas, {540, 12, 200, 64});
    clockPanel_ = clock;
    router->GameplayTimer = UI::CreateRect("GameplayTimer", clock, {540, 12, 200, 64})->AddComponent<Text>();
    router->Steer = UI::CreateRect("SteerBtn", canvas, {0, 0, 80, 80})->AddComponent<Image>();
    router->SteerImg = std::make_shared<Picture>();
    router->ArrowIMg = std::make_shared<Picture>();

    GameObject* managerObj = GameObject::Create("IngameManager");
    // Inactive while it is wired, so the manager does not start up with half its references empty;
    // the last line of Build switches it on.
    managerObj->SetActive(false);
    auto* m = managerObj->AddComponent<IngameManager>();
    m->Controlls = controls;
    m->pauseBtn = AButton("PauseBtn", canvas);
    m->BackBtn = AButton("BackBtn", canvas);
    m->BoosterBtn = AButton("BoosterBtn", canvas);
    m->BoosterEffect = UI::CreateRect("BoosterEffect", canvas, {0, 0, 1280, 720});
    m->CountDown = UI::CreateRect("CountDown", canvas, {490, 250, 300, 160});
    GameObject* help = UI::CreateRect("Help", canvas, {340, 140, 600, 240});
    help->SetActive(false);
    m->Help = help;
    GameObject* shield = UI::CreateRect("ShieldPopup", canvas, {390, 150, 500, 400});
    shield->SetActive(false);
    m->ShieldPopup = shield;
    // A child of the hidden popup, so it is not active in the hierarchy until the popup is, though
    // its own flag is on.
    m->FullNitroImage = UI::CreateRect("FullNitroImage", shield, {430, 300, 340, 36})->AddComponent<Image>();
    m->NitroCountDownTxt = UI::CreateRect("NitroCountDownTxt", shield, {790, 290, 70, 56})->AddComponent<Text>();
    GameObject* gauge = UI::CreateRect("DamageGauge", canvas, {24, 18, 340, 60});
    damageGauge_ = gauge;
    m->DamageBar = UI::CreateRect("DamageBar", gauge, {120, 36, 228, 24})->AddComponent<Image>();

    GameObject* templates = GameObject::Create("Templates");
    // The inactive parent keeps the templates out of the race while their own active flags stay
    // on, so a copy placed elsewhere comes up active.
    templates->SetActive(false);
    GameObject* level = GameObject::Create("Level", templates);
    Marker("Player_posi", level, {0, 0, 0});
    Marker("AI_Posi_1", level, {4, 0, 0});
    GameObject::Create("Finish", level)->setTag("Finish");
    // All fifteen slots share one template, so any index from 0 to 14 gives the same flat level.
    for (int i = 0; i < 15; ++i) m->AllLevels.emplace_back(level);

    GameObject* bus = GameObject::Create("Bus", templates);
    bus->setTag("Player");
    bus->AddComponent<VehicleController>()->setTopSpeed(kBusTopSpeed);
    auto* rules = bus->AddComponent<CheckTrigger>();
    rules->ShieldEffect = GameObject::Create("ShieldEffect", bus);
    // The only player bus, so index 0 is the only valid choice; the same goes for the rival list
    // below.
    m->ALLBUSES.emplace_back(bus);

    GameObject* rival = GameObject::Create("Rival", templates);
    rival->setTag("AI");
    // Slower than the player's 95, so the two top speeds cannot be mistaken for each other.
    rival->AddComponent<VehicleController>()->setTopSpeed(60);
    rival->AddComponent<AIDriver>();
    UI::CreateRect("MyPosi", rival, {0, 0, 10, 10})->AddComponent<Text>()->text = "1st";
    m->ALLAIBUSES.emplace_back(rival);
    m->SkyBox = skies_;
    // Must stay last: anything assigned after this would miss the manager's activation.
    managerObj->SetActive(true);
  }
};

}  // namespace vt::test
