#pragma once
// The game's handle to the publisher SDK: start, pause and resume, the exit
// ad, the more-apps list and the store page. Each operation makes one
// static call to "b.a.App" or "b.a.AdConfig" through the Java bridge, with
// the engine's current activity where the SDK takes one. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "startup/sdk_event.h"
#include "startup/sdk_event_args.h"

namespace vt {

class JavaProxy;

class SDKControl {
 public:
  SDKControl();
  ~SDKControl();
  SDKControl(const SDKControl&) = delete;
  SDKControl& operator=(const SDKControl&) = delete;

  // "b.a.App.initializeF(activity)".
  void initializeFacbookAds();
  // "b.a.AdConfig.setDefaultAds(activity, type, idads, first, next, freAds, freBottomAds, back, color)".
  void setDefaultAdsAllParam(const std::string& type, const std::string& idads, int first, int next, int freAds,
                             int freBottomAds, int back, int color);
  // "b.a.App.init(183, activity, s1, s2, s3, listener)"; the listener's
  // onFinish raises `onFinish`. Throws JavaException when the SDK fails to
  // start.
  void initSDK(const std::string& s1, const std::string& s2, const std::string& s3);
  // "b.a.App.onPause()", "b.a.App.onResume()".
  void OnPause();
  void OnResume();
  // "b.a.AdConfig.isExitAdLoaded()".
  bool isExitAdsLoad();
  // "b.a.AdConfig.showExitAds(activity)", "b.a.AdConfig.showTest(activity, text)".
  void showExitAds();
  void showTest(const std::string& text);
  // "b.a.AdConfig.getMoreApp(activity)": the more-apps JSON text, or none.
  std::optional<std::string> getMoreApp();
  // Opens "market://details?id=<the activity's package>".
  void RateGame();

  // Raised on the main thread once the SDK has started, whatever its code.
  SdkEvent<SDKControl, SDKInitListenerEventArgs> onFinish;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vt
