#pragma once
// A small race scene for the pages: the real outcome router and race manager
// (with no track or buses unless a test adds them), the on-screen controls,
// and every page from the race scene's layout. The engine has an in-memory
// preference store, a reachable network, an initialised video network (its
// result and duration are the test's to script) and the publisher SDK stand-in.
#include <string>
#include <vector>

#include "ads/pn_rate_ig.h"
#include "menu/loading_page.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/driving_controls.h"
#include "race/ingame_manager.h"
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

class RaceFixture : public EngineFixture {
 protected:
  RaceFixture()
      : prefs_(engine().AddSubsystem<PrefStore>()),
        net_(Network::Of(engine())),
        videos_(VideoAdNetwork::Of(engine())),
        sdk_(PublisherSdk::Install(engine())) {
    ResetSharedState();
    net_.settings().reachable = true;
    videos_.Initialize("1234567");
    videos_.settings().duration = 1;
    SceneManager::AddToBuildList("Menu", [this] { ++menuLoads_; });
    SceneManager::AddToBuildList("Theme_1", [this] {
      ++raceLoads_;
      BuildRace();
    });
  }

  // Loads the race scene and runs its first frame. In single-player play the
  // shield offer is closed at once, so the race runs.
  void StartRace() {
    SceneManager::LoadSceneImmediately("Theme_1");
    Frames(1);
    if (Menu::isSinglePlayer) race()->HideShiedPoup();
  }

  UIManager* ui() { return UIManager::Obj.get(); }
  IngameManager* race() { return IngameManager::Obj.get(); }
  const std::vector<std::string>& pagesOpened() { return PageLog::Of(engine()).opened(); }
  static bool Shown(const Ref<GameObject>& obj) { return obj && obj->activeInHierarchy(); }
  template <class T>
  static bool Shown(const Ref<T>& page) {
    return page && page->gameObject()->activeInHierarchy();
  }
  // A player's click on the button at `path` under the pages' canvas: it
  // must be shown and topmost at its centre.
  static std::string Click(const std::string& path) { return UI::ClickButton("RacePages/" + path, true); }

  static constexpr const char* kWebViewPlugin = "com.brelko.webviewhandler.WebViewActivity";

  // Calls of "b.a.AdConfig.<method>" for `placement` (shows count whether an ad was loaded or not).
  static int AdCalls(const char* method, const std::string& placement) {
    int n = 0;
    for (const JavaCall& call : JavaBridge::Current()->recorder().CallsTo(PublisherSdk::kAdConfigClass, method))
      if (!call.args.empty() && call.args[0].AsString() == placement) ++n;
    return n;
  }

  // What went to the web-view plug-in: the toasts' texts, and the share actions.
  static std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (const JavaCall& call : JavaBridge::Current()->recorder().CallsTo(kWebViewPlugin, "ShowToastMessage"))
      out.push_back(call.args.empty() ? "" : call.args[0].AsString());
    return out;
  }
  static std::vector<JavaCall> Shares() { return JavaBridge::Current()->recorder().CallsTo(kWebViewPlugin, "FBShare"); }

  // Stand-ins for the player's bus and the opponent, for the pages to hide.
  void AddBuses() {
    race()->_player = GameObject::Create("PlayerBus");
    race()->_ai[0] = GameObject::Create("OpponentBus");
  }

  PrefStore& prefs_;
  Network& net_;
  VideoAdNetwork& videos_;
  PublisherSdk& sdk_;
  RacePages pages_;
  Ref<GameObject> controls_;
  int menuLoads_ = 0;
  int raceLoads_ = 0;

 private:
  void BuildRace() {
    GameObject* controls = UI::CreateRect("Controlls", nullptr, {0, 0, kCanvasWidth, kCanvasHeight});
    controls->AddComponent<Canvas>();
    controls->AddComponent<DrivingControls>()->setTouchPanel(controls);
    controls_ = controls;
    auto* router = GameObject::Create("UIManager")->AddComponent<UIManager>();
    pages_ = BuildRacePages(controls);
    router->levelCompletePage = pages_.levelComplete;
    router->levelFailPage = pages_.levelFail;
    router->pausePage = pages_.pause;
    router->loadingPage = pages_.loading;
    router->resumePage = pages_.resume;
    router->quitPage = pages_.quit;
    router->pn_rate = pages_.pn_rate;
    GameObject* managerObj = GameObject::Create("IngameManager");
    managerObj->SetActive(false);
    managerObj->AddComponent<IngameManager>()->Controlls = controls;
    managerObj->SetActive(true);
  }
};

}  // namespace vt::test
