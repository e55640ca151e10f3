#include "menu/menu_demo_control.h"

#include <array>
#include <vector>

#include "menu/exit_popup.h"
#include "menu/loading_page.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/net/net.h"
#include "platform/net/network.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "startup/banner_ad_control.h"
#include "startup/constant_sdk.h"
#include "startup/interstitial_ad_control.h"
#include "startup/sdk_control.h"

namespace vt {

const char* BackKeyAnswerName(MenuDemoControl::BackKeyAnswer answer) {
  switch (answer) {
    case MenuDemoControl::BackKeyAnswer::ExitAd:
      return "exit ad";
    case MenuDemoControl::BackKeyAnswer::ExitPopUp:
      return "exit popup";
    case MenuDemoControl::BackKeyAnswer::Panel:
      return "quit panel";
    case MenuDemoControl::BackKeyAnswer::Quit:
      return "quit";
  }
  return "?";
}

MenuDemoControl::MenuDemoControl() = default;
MenuDemoControl::~MenuDemoControl() = default;

void MenuDemoControl::Awake() {
  Instance = this;
  interAdControl = std::make_unique<InterstitialAdControl>();
  interAdControl->setAdListener();
  interAdControl->loadAds("back");
}

void MenuDemoControl::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void MenuDemoControl::Start() {
  // A race may have left the game's time stopped.
  Time::SetTimeScale(1);
  bannerAd = std::make_unique<BannerAdControl>();
  bannerAd->showBanner(2);
  BindSlots();
}

void MenuDemoControl::BindSlots() {
  // Slot k shows game k of the splash's more-apps list; slot k + 3 mirrors
  // slot k. A slot without a game of the list (no list, or fewer than three
  // games) opens a fixed package's store page instead.
  const std::array<const std::string*, 3> packages = {&package1, &package2, &package3};
  const std::vector<MoreAppObject> none;
  const std::vector<MoreAppObject>& games = ConstantSdk::listMoreApp ? *ConstantSdk::listMoreApp : none;
  for (size_t k = 0; k < 3; ++k) {
    const bool listed = k < games.size();
    if (listed) {
      // The slots take the downloaded icon; after a failed download they keep
      // the tile they were built with rather than the downloader's stand-in.
      Net::GetImage(
          games[k].icon,
          [this, k](const DownloadResult& result) {
            if (result.ok)
              for (size_t i : {k, k + 3})
                if (Image* slot = slots_at(i)) slot->picture = result.picture;
            Debug::Log("Lay dc data anh");
          },
          this);
    }
    const std::string url = listed ? games[k].url : StoreDetailsUrl(*packages[k]);
    for (size_t i : {k, k + 3}) {
      Image* slot = slots_at(i);
      if (!slot) continue;
      auto* button = slot->gameObject()->GetComponent<Button>();
      if (!button) button = slot->gameObject()->AddComponent<Button>();
      button->onClick.AddListener([self = Ref<MenuDemoControl>(this), url] {
        if (MenuDemoControl* c = self.get()) c->OnClickMoregame(url);
      });
    }
  }
}

Image* MenuDemoControl::slots_at(size_t index) const {
  const std::array<const Ref<Image>*, 6> slots = {&btn_mg1, &btn_mg2, &btn_mg3, &btn_mg4, &btn_mg5, &btn_mg6};
  return index < slots.size() ? slots[index]->get() : nullptr;
}

std::string MenuDemoControl::StoreDetailsUrl(const std::string& package) {
  std::string base = Network::Of(*Engine::Current()).settings().marketWebBase;
  if (!base.empty() && base.back() != '/') base += '/';
  return base + "apps/details?id=" + package;
}

void MenuDemoControl::set_moregame(bool shown) {
  if (GameObject* panel = pn_moregame.get()) panel->SetActive(shown);
}

void MenuDemoControl::random_moregame() {
  const int shown = Random::RangeInclusive(1, 3);
  const std::array<const Ref<Image>*, 3> slots = {&btn_mg1, &btn_mg2, &btn_mg3};
  for (int k = 1; k <= 3; ++k)
    if (Image* slot = slots[k - 1]->get()) slot->gameObject()->SetActive(k == shown);
}

void MenuDemoControl::time_load() {
  Invoke(
      [this] {
        if (interAdControl) interAdControl->loadAds("back");
      },
      1.f, "time_load");
}

void MenuDemoControl::OnClickMoregame(const std::string& url) { Net::OpenURL(url); }

void MenuDemoControl::Rate() { SDKControl().RateGame(); }

void MenuDemoControl::Play() {
  if (bannerAd) bannerAd->hideBanner();
  LoadingScenesControll* loader = _loading.get();
  if (!loader) {
    SceneManager::LoadScene(NextScenes);
    return;
  }
  loader->NextScenes = NextScenes;
  loader->gameObject()->SetActive(true);
  Time::SetTimeScale(0);
}

void MenuDemoControl::QQQQQ() { Application::Quit(); }

void MenuDemoControl::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
}

// The back key is answered here alone: the exit ad when one is loaded, else
// the exit popup of the scene (which runs its own flow), else the quit panel,
// else the game quits.
MenuDemoControl::BackKeyAnswer MenuDemoControl::OnBackKey() {
  SDKControl sdk;
  BackKeyAnswer answer = BackKeyAnswer::Quit;
  if (sdk.isExitAdsLoad()) {
    sdk.showExitAds();
    answer = BackKeyAnswer::ExitAd;
  } else {
    sdk.showTest("Khong load dc exit ads");
    GameObject* panel = MoreGameQuit.get();
    if (ExitPopUp* popup = panel ? panel->GetComponent<ExitPopUp>() : nullptr) {
      popup->OnBackKey();
      answer = BackKeyAnswer::ExitPopUp;
    } else if (panel) {
      panel->SetActive(true);
      answer = BackKeyAnswer::Panel;
    }
  }
  Debug::Log(std::string("back key: ") + BackKeyAnswerName(answer));
  if (answer == BackKeyAnswer::Quit) Application::Quit();
  return answer;
}

}  // namespace vt
