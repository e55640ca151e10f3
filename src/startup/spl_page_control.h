#pragma once
// The splash scene's controller: starts the publisher SDK, the rewarded-video
// network and the return notifications, asks for the "start_app"
// interstitial once the SDK has started, reads the more-apps list, and hands
// over to the menu scene (build index 1) when that ad loads or fails. Two
// 7-second timers cover an SDK or an ad that never answers: they show the
// network popup, whose button goes on to the menu.
//
// The menu is loaded once: an ad event that arrives after the hand-off (by
// an earlier event, the popup's button or another loader) does nothing, and
// the button, which may hold the click handler twice, loads it once.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "startup/interstitial_ad_control.h"
#include "startup/sdk_event_args.h"

namespace vt {

class Button;
class Image;
class SDKControl;
class Text;

class splPageControl : public Component {
 public:
  static constexpr const char* kTimer1 = "CheckNetWorkError1";
  static constexpr const char* kTimer2 = "CheckNetWorkError2";
  static constexpr float kNetworkWait = 7;
  static constexpr const char* kPlacement = "start_app";
  static constexpr int kMenuBuildIndex = 1;

  std::unique_ptr<InterstitialAdControl> interAdControl;
  Ref<GameObject> popupNetwork;
  Ref<Button> btnStartGame;
  // The title of the return notifications.
  std::string GameTitle = "Vantorra";

  // Start-up identifiers, settings of the build (the scene sets them).
  std::string adNetworkName;
  std::string defaultAdUnitId;
  std::string analyticsId;
  std::string appId;
  std::string apiKey;
  std::string rewardedVideoGameId;

  // While it returns true (a start-up popup of another component is on
  // screen), the hand-off to the menu waits; it goes on once it is false.
  std::function<bool()> holdHandOff;

  // The loading indicator, animated while the splash waits.
  Ref<Image> loadingBar;
  Ref<Text> loadingText;

  // Bound to btnStartGame by the timers: goes on to the menu.
  void TaskOnClickPopUp();
  void HandleOnFinish(SDKControl& sender, const SDKInitListenerEventArgs& e);
  void onAdLoaded(InterstitialAdControl& sender, const AdListenerEventAgr& e);
  void onAdError(InterstitialAdControl& sender, const AdListenerEventAgr& e);
  // Cancels the old notifications and schedules the nine return notifications.
  void InitPush();

  // The menu has been asked for, by this controller or another loader.
  bool handedOver() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  Coroutine CheckNetWorkError();
  void LoadMenu();
  bool menuLoaded_ = false;
  bool handOffHeld_ = false;
};

}  // namespace vt
