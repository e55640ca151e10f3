#include "scenes/splash_scene.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "ads/ad_config_settings.h"
#include "ads/ad_manager.h"
#include "ads/engagement_popups.h"
#include "ads/rewarded_video.h"
#include "ads/xml_reader.h"
#include "content/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race/scene_diagnostics.h"
#include "race_pages/page_widgets.h"
#include "scenes/ad_popups.h"
#include "scenes/build_list.h"
#include "scenes/coins_added_popup_layout.h"
#include "startup/notification_controller.h"
#include "startup/play_services_controller.h"
#include "startup/spl_page_control.h"

namespace vt::scenes {

namespace {

using namespace page_widgets;

constexpr Rect kScreen{0, 0, kCanvasWidth, kCanvasHeight};
constexpr Color kSkyTop{0.09f, 0.20f, 0.38f, 1};
constexpr Color kSkyLow{0.16f, 0.34f, 0.55f, 1};
constexpr Color kHill{0.13f, 0.33f, 0.22f, 1};
constexpr Color kRoad{0.20f, 0.21f, 0.24f, 1};
constexpr Color kBus{0.96f, 0.70f, 0.13f, 1};
constexpr Color kGlass{0.55f, 0.78f, 0.93f, 1};
constexpr Color kTyre{0.07f, 0.07f, 0.08f, 1};

GameObject* Flat(const std::string& name, GameObject* parent, const Rect& r, Color c) {
  GameObject* o = Panel(name, parent, r, c);
  o->GetComponent<Image>()->raycastTarget = false;
  return o;
}

// A sky, hills, a road and a bus, drawn with plain rectangles.
void BuildBackdrop(GameObject* canvas) {
  Flat("Sky", canvas, kScreen, kSkyTop);
  Flat("SkyLow", canvas, {0, 260, 1280, 200}, kSkyLow);
  for (int i = 0; i < 8; ++i) {
    const float h = 60.f + static_cast<float>((i * 37) % 70);
    Flat("Hill" + std::to_string(i + 1), canvas, {i * 170.f - 40, 470 - h, 240, h + 10}, kHill);
  }
  Flat("Ground", canvas, {0, 470, 1280, 250}, kHill);
  Flat("Road", canvas, {0, 520, 1280, 110}, kRoad);
  for (int i = 0; i < 8; ++i) Flat("Stripe" + std::to_string(i + 1), canvas, {i * 170.f + 20, 570, 90, 10}, kLight);
  GameObject* bus = UI::CreateRect("Bus", canvas, {780, 410, 380, 160});
  Flat("Body", bus, {780, 420, 380, 120}, kBus);
  Flat("Roof", bus, {790, 410, 360, 14}, kOrange);
  for (int i = 0; i < 5; ++i) Flat("Window" + std::to_string(i + 1), bus, {800 + i * 66.f, 436, 54, 40}, kGlass);
  Flat("Stripe", bus, {780, 492, 380, 10}, kRed);
  Flat("Wheel1", bus, {820, 522, 56, 48}, kTyre);
  Flat("Wheel2", bus, {1060, 522, 56, 48}, kTyre);
}

// The network popup: shown by the timers, its button goes on to the menu.
GameObject* BuildNetworkPopup(GameObject* canvas, Ref<Button>& button) {
  GameObject* popup = UI::CreateRect("popupNetwork", canvas, kScreen);
  Panel("Backdrop", popup, kScreen, kDim);
  Panel("Box", popup, {340, 250, 600, 380}, {kBox.r, kBox.g, kBox.b, 1});  // opaque over the title
  Label("Title", popup, {360, 270, 560, 70}, "NO CONNECTION", 44, kTitle, TextAnchor::MiddleCenter, true);
  Label("Desc", popup, {380, 350, 520, 100},
        "The network is slow or unavailable. You can play now; ads and offers come back with the network.", 24);
  // The one button, focused: a frame round it shows where Enter and A go.
  Flat("Focus", popup, {476, 486, 328, 88}, kTitle);
  // Its click handler comes from the timers, not from here.
  button = LabelButton("btnStartGame", popup, {480, 490, 320, 80}, "START GAME", kGreen, [] {});
  button->onClick.RemoveAllListeners();
  Label("Hint", popup, {380, 580, 520, 36}, "Enter or (A) to start", 18, {0.7f, 0.74f, 0.82f, 1});
  return popup;
}

// The start-up identifiers are settings of the build, kept with the assets.
void ReadStartupIds(splPageControl& c) {
  const std::string path = content::Assets::Path("startup/publisher_sdk.json");
  std::optional<std::string> text = content::Assets::ReadText(path);
  nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    Debug::LogWarning("Splash: " + path + " cannot be read; the SDK starts without its identifiers");
    return;
  }
  auto read = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string())
      out = it->get<std::string>();
    else
      Debug::LogWarning(std::string("Splash: no \"") + key + "\" in " + path);
  };
  read("ad_network", c.adNetworkName);
  read("default_ad_unit", c.defaultAdUnitId);
  read("analytics_id", c.analyticsId);
  read("app_id", c.appId);
  read("api_key", c.apiKey);
  read("rewarded_video_game_id", c.rewardedVideoGameId);
}

// The ad manager's object lives for the process, with the controllers that
// other scenes reach through their static references.
void BuildProcessObjects() {
  if (AdManager::instance) return;
  // The popups first: the ad manager's start-up opens the welcome gift.
  BuildAdPopups();
  GameObject* o = GameObject::Create("AdManager");
  GameObject::DontDestroyOnLoad(o);
  auto* ads = o->AddComponent<AdManager>();
  // The scene's popup levels, until the configuration names its own: the
  // share popup after the first win and two later ones, the rate popup after
  // three wins of rising difficulty.
  ads->SharingPopInLevels = {1, 6, 10};
  ads->RatingPopInLevels = {4, 8, 12};
  o->AddComponent<NotificationController>();
  // The configuration is downloaded only in a run that names its host.
  if (const std::string host = AdConfigSettings::Host(); !host.empty()) {
    ads->SetConfigHost(host);
    o->AddComponent<XMLReader>();
  }
  // The first launch's one switch to full screen.
  o->AddComponent<FullScreenController>();
  auto* ps = o->AddComponent<PlayServicesController>();
  ps->UnlockAchievementsInLvls.assign(std::begin(kAchievementLevels), std::end(kAchievementLevels));
  BuildCoinsAddedPopUp(o);
}

}  // namespace

SplashScene BuildSplashScene() {
  SplashScene out;
  GameObject* root = GameObject::Create(kSplashScene);
  out.root = root;
  BuildProcessObjects();

  GameObject* canvas = GameObject::Create("SplashCanvas", root);
  canvas->AddComponent<Canvas>();
  BuildBackdrop(canvas);
  Label("Title", canvas, {140, 90, 1000, 140}, "VANTORRA", 120, kTitle, TextAnchor::MiddleCenter, true);
  Label("Subtitle", canvas, {140, 225, 1000, 50}, "BUS RACING ON THE HILLS", 32, kLight, TextAnchor::MiddleCenter,
        true);
  Image* bar = Gauge("LoadingBar", canvas, {390, 650, 500, 26}, kOrange);
  Text* loading =
      Label("LoadingText", canvas, {390, 606, 500, 40}, "LOADING...", 26, kLight, TextAnchor::MiddleCenter, true);

  Ref<Button> button;
  GameObject* popup = BuildNetworkPopup(canvas, button);

  // Inactive while its settings are set, so that its creation step sees them.
  GameObject* controlObj = GameObject::Create("splPageControl", root);
  controlObj->SetActive(false);
  auto* control = controlObj->AddComponent<splPageControl>();
  control->rewardedVideoGameId = kRewardedVideoGameId;
  ReadStartupIds(*control);
  control->popupNetwork = popup;
  control->btnStartGame = button;
  control->loadingBar = bar;
  control->loadingText = loading;
  // The first launch's welcome gift comes before the menu.
  control->holdHandOff = [] {
    const WelcomeGiftPage* gift = WelcomeGiftPage::instance.get();
    return gift && gift->IsShowing();
  };
  controlObj->SetActive(true);
  out.control = control;
  return out;
}

}  // namespace vt::scenes
