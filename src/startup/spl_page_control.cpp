/*
 * Runs the splash scene from the first SDK call to the loading of the menu. Awake starts timer 1
 * and the SDK; the SDK's finish event replaces timer 1 with timer 2 and requests the start ad; the
 * ad's loading or failure stops timer 2 and moves on. An exception while the SDK starts moves on
 * at once, and the popup's button lets the player do so. All these paths meet in LoadMenu, which
 * ignores repeated requests and can postpone one, in which case Update tries again.
 */
#include "startup/spl_page_control.h"

#include <array>
#include <cmath>

#include "platform/adnet/video_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "startup/constant_sdk.h"
#include "startup/my_notification.h"

namespace vt {

namespace {

// One reminder of the schedule; `delay` is in seconds, so 86400 is one day.
struct ReturnNotification {
  const char* tag;
  int delay;
  const char* text;
};

// The return schedule, in the order it is scheduled. "day15" is 1000 s
// short of fifteen days; the texts are the game's own, blanks included.
constexpr std::array<ReturnNotification, 9> kReturnSchedule = {{
    {"day1", 86400, "Thank you for download my game. Do you want to play game now?"},
    {"day2", 172800, "Start game to get reward now !"},
    {"day3", 259200, "Hey! It's time for relax. "},
    {"day4", 345600, "Now you can get back to finish mission."},
    {"day5", 432000, "Go get your daily reward !"},
    {"day6", 518400, "Ready to return for an adventure ?"},
    {"day7", 604800, "Don't forget to relax your mind"},
    {"day10", 864000, "Hey! It's time for relax."},
    {"day15", 1295000, "Thank you for download my game.Do you want to play game now?"},
}};

}  // namespace

void splPageControl::Awake() {
  if (GameObject* popup = popupNetwork.get()) popup->SetActive(false);
  // Started before the SDK, so the wait is already covered if the SDK never answers. The name
  // passed here is what StopCoroutine uses later to end this timer and not the other.
  StartCoroutine(CheckNetWorkError(), kTimer1);
  ConstantSdk::sdkControl = std::make_shared<SDKControl>();
  SDKControl& sdk = *ConstantSdk::sdkControl;
  sdk.initializeFacbookAds();
  sdk.setDefaultAdsAllParam(adNetworkName, defaultAdUnitId, 1, 1, 0, 0, 0, 0);
  try {
    sdk.initSDK(analyticsId, appId, apiKey);
    // Two guards for a late event: the owner argument drops the handler once the game object is
    // destroyed, and the Ref covers the component itself.
    sdk.onFinish.Add(
        [self = Ref(this)](SDKControl& s, const SDKInitListenerEventArgs& e) {
          if (splPageControl* c = self.get()) c->HandleOnFinish(s, e);
        },
        gameObject());
  } catch (const std::exception& e) {
    Debug::Log(std::string("Crash : ") + e.what());
    // Stopped first, so the popup does not appear while the hand-off is under way or held back.
    StopCoroutine(kTimer1);
    LoadMenu();
  }
}

void splPageControl::Start() {
  VideoAdNetwork& videos = VideoAdNetwork::Of(gameObject()->engine());
  // The network belongs to the engine and not to this scene, so it may already be initialized when
  // the splash starts.
  if (!videos.isInitialized()) videos.Initialize(rewardedVideoGameId);
  if (std::string tag = MyNotification::GetNotificationCallback(); !tag.empty())
    Debug::Log("Started from the notification \"" + tag + "\"");
  InitPush();
}

void splPageControl::InitPush() {
  // Clearing before scheduling makes the delays count from the latest start: a player who starts
  // the game every twelve hours keeps pushing even "day1" ahead. It also keeps reminders from
  // piling up over several starts.
  MyNotification::CancelAllDisplayNotification();
  MyNotification::CancelAllScheduleNotification();
  for (const ReturnNotification& n : kReturnSchedule) MyNotification::SendPush(GameTitle, n.text, n.delay, true, n.tag);
}

// Timer 1 and timer 2 alike: after 7 s of game time, the popup shows and its
// button gets one more click handler.
Coroutine splPageControl::CheckNetWorkError() {
  co_await WaitForSeconds(kNetworkWait);
  Debug::Log("Network popup shown");
  if (GameObject* popup = popupNetwork.get()) popup->SetActive(true);
  if (Button* b = btnStartGame.get())
    b->onClick.AddListener([self = Ref(this)] {
      if (splPageControl* c = self.get()) c->TaskOnClickPopUp();
    });
}

void splPageControl::TaskOnClickPopUp() { LoadMenu(); }

void splPageControl::HandleOnFinish(SDKControl& /*sender*/, const SDKInitListenerEventArgs& e) {
  Debug::Log("Finish init sdk " + std::to_string(e.paramInt) + "  " + e.paramString);
  // Does nothing useful if the timer has already run out; the popup then stays up. Otherwise the
  // ad gets a full wait of its own: an SDK that finishes after 5 s puts the popup at about 12 s.
  StopCoroutine(kTimer1);
  interAdControl = std::make_unique<InterstitialAdControl>();
  interAdControl->setAdListener();
  // Both handlers are added before loadAds, so an answer cannot arrive with nobody listening.
  interAdControl->AdLoaded.Add(
      [self = Ref(this)](InterstitialAdControl& s, const AdListenerEventAgr& a) {
        if (splPageControl* c = self.get()) c->onAdLoaded(s, a);
      },
      gameObject());
  interAdControl->AdError.Add(
      [self = Ref(this)](InterstitialAdControl& s, const AdListenerEventAgr& a) {
        if (splPageControl* c = self.get()) c->onAdError(s, a);
      },
      gameObject());
  interAdControl->loadAds(kPlacement);
  StartCoroutine(CheckNetWorkError(), kTimer2);

  std::optional<std::string> text = ConstantSdk::sdkControl ? ConstantSdk::sdkControl->getMoreApp() : std::nullopt;
  // With no text, `listMoreApp` keeps what it held before.
  if (!text) return;
  ConstantSdk::listMoreApp = ParseMoreApps(*text);
  Debug::Log("More apps: " + std::to_string(ConstantSdk::listMoreApp->size()) + " entries");
}

void splPageControl::onAdLoaded(InterstitialAdControl& /*sender*/, const AdListenerEventAgr& e) {
  // Events for other placements are ignored, and after the hand-off no start ad is shown over the
  // next scene.
  if (handedOver() || e.param != kPlacement) return;
  StopCoroutine(kTimer2);
  // Shown before LoadMenu is called, so the ad appears even if the hand-off is then held back.
  interAdControl->showAds(kPlacement);
  LoadMenu();
}

void splPageControl::onAdError(InterstitialAdControl& /*sender*/, const AdListenerEventAgr& e) {
  if (handedOver() || e.param != kPlacement) return;
  Debug::Log("Start ad failed: " + e.error);
  StopCoroutine(kTimer2);
  LoadMenu();
}

// A `pending` index of 0 or more is a scene load already requested, perhaps by other code; a
// second request must not replace it.
bool splPageControl::handedOver() const { return menuLoaded_ || gameObject()->engine().scenes().pending >= 0; }

void splPageControl::LoadMenu() {
  if (handedOver()) return;
  // An unset `holdHandOff` means no hold. While held, `menuLoaded_` stays false and the request
  // survives only in `handOffHeld_`, which Update polls.
  if (holdHandOff && holdHandOff()) {
    handOffHeld_ = true;
    return;
  }
  // Set before the load is requested, so any later call returns at the top.
  menuLoaded_ = true;
  SceneManager::LoadScene(kMenuBuildIndex);
}

void splPageControl::Update() {
  if (handOffHeld_ && !(holdHandOff && holdHandOff())) {
    // Cleared before the call, because LoadMenu sets it again if the hold has come back.
    handOffHeld_ = false;
    LoadMenu();
  }
  // The popup's one button takes Enter and the pad's A as well as a click.
  GameObject* popup = popupNetwork.get();
  if (popup && popup->activeInHierarchy() && btnStartGame &&
      (Input::GetKeyDown(KeyCode::Return) || Input::GetGamepadButtonDown(GamepadButton::A)))
    UI::ClickButton(*btnStartGame, true);

  // A bar that fills every two seconds, and dots that count up.
  const double t = Time::unscaledTime();
  // Unscaled time keeps the indicator moving when game time is slowed or stopped. At t = 3 s the
  // bar gets fmod(1.5, 1) = 0.5, half full.
  if (Image* bar = loadingBar.get()) bar->setFillAmount(static_cast<float>(std::fmod(t * 0.5, 1.0)));
  if (Text* label = loadingText.get())
    label->text = std::string("LOADING") + std::string(1 + static_cast<int>(t * 2) % 3, '.');
}

void splPageControl::OnApplicationPause(bool paused) {
  if (!ConstantSdk::sdkControl) return;
  if (paused) {
    Debug::Log("ONPaused");
    ConstantSdk::sdkControl->OnPause();
  } else {
    Debug::Log("OnResume");
    ConstantSdk::sdkControl->OnResume();
  }
}

void splPageControl::OnApplicationQuit() {
  // SDKControl has no call for quitting, so the SDK is told of a pause.
  if (ConstantSdk::sdkControl) ConstantSdk::sdkControl->OnPause();
}

}  // namespace vt
