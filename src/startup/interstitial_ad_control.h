#pragma once
// Interstitials by placement ("start_app", "back", "game_over", "win_game")
// through "b.a.AdConfig". setAdListener hands the SDK this control's
// "b.a.AdsListener", whose callbacks raise AdLoaded, AdError and AdDismissed
// on the main thread; the SDK keeps only the listener set last. Main thread
// only.
#include <memory>
#include <string>

#include "startup/sdk_event.h"
#include "startup/sdk_event_args.h"

namespace vt {

class InterstitialAdControl {
 public:
  InterstitialAdControl();
  ~InterstitialAdControl();
  InterstitialAdControl(const InterstitialAdControl&) = delete;
  InterstitialAdControl& operator=(const InterstitialAdControl&) = delete;

  // "b.a.AdConfig.setAdListener(listener)".
  void setAdListener();
  // "b.a.AdConfig.<method>(placement, activity)". The SDK answers each load
  // with one onLoaded or onError; a show with no ad loaded does nothing.
  void loadAds(const std::string& placement);
  void showAds(const std::string& placement);
  void loadAndShowAds(const std::string& placement);

  SdkEvent<InterstitialAdControl, AdListenerEventAgr> AdLoaded;
  SdkEvent<InterstitialAdControl, AdListenerEventAgr> AdError;
  SdkEvent<InterstitialAdControl, AdListenerEventAgr> AdDismissed;

 private:
  void Call(const char* method, const std::string& placement);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vt
