/*
 * Forwards the game's SDK operations to static methods of two Java classes. initSDK is the one
 * that answers through an event: it hands Java a listener proxy whose callback repacks the
 * arguments and raises `onFinish`. The member `alive_` ties that callback to this object's
 * lifetime. The current activity is fetched again at each call that needs it, so no reference to
 * an old one is kept here.
 */
#include "startup/sdk_control.h"

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_proxy.h"
#include "platform/net/net.h"
#include "startup/sdk_activity.h"

namespace vt {
namespace {
// A function-local static, so the class handle is built at the first call and not while the
// program loads, then reused.
const JavaClass& App() {
  static const JavaClass c("b.a.App");
  return c;
}
const JavaClass& AdConfig() {
  static const JavaClass c("b.a.AdConfig");
  return c;
}
}  // namespace

using sdk_detail::CurrentActivity;

SDKControl::SDKControl() = default;
SDKControl::~SDKControl() = default;

void SDKControl::initializeFacbookAds() { App().CallStatic("initializeF", CurrentActivity()); }

void SDKControl::setDefaultAdsAllParam(const std::string& type, const std::string& idads, int first, int next,
                                       int freAds, int freBottomAds, int back, int color) {
  AdConfig().CallStatic("setDefaultAds", CurrentActivity(), type, idads, first, next, freAds, freBottomAds, back,
                        color);
}

void SDKControl::initSDK(const std::string& s1, const std::string& s2, const std::string& s3) {
  // A listener per start: its callbacks go to the engine current now.
  auto listener = std::make_shared<JavaProxy>("b.a.RequestListener");
  // The Java side may hold the listener longer than this object lives. The weak_ptr expires
  // together with `alive_`, so a late callback returns before it touches `this`. Testing once is
  // enough because everything here runs on the main thread.
  listener->On("onFinish", [this, alive = std::weak_ptr<int>(alive_)](const JavaArgs& a) {
    if (alive.expired()) return;
    SDKInitListenerEventArgs e;
    // Arguments that are absent leave the defaults, 0 and an empty text.
    if (a.size() > 0) e.paramInt = a[0].AsInt();
    if (a.size() > 1) e.paramString = a[1].AsString();
    onFinish.Raise(*this, e);
  });
  App().CallStatic("init", 183, CurrentActivity(), s1, s2, s3, listener);
}

void SDKControl::OnPause() { App().CallStatic("onPause"); }
void SDKControl::OnResume() { App().CallStatic("onResume"); }

bool SDKControl::isExitAdsLoad() { return AdConfig().CallStatic<bool>("isExitAdLoaded"); }

void SDKControl::showExitAds() { AdConfig().CallStatic("showExitAds", CurrentActivity()); }

void SDKControl::showTest(const std::string& text) { AdConfig().CallStatic("showTest", CurrentActivity(), text); }

std::optional<std::string> SDKControl::getMoreApp() {
  JavaValue v = AdConfig().CallStatic("getMoreApp", CurrentActivity());
  // No value and a value of another type both come back as nullopt, the second with a warning. An
  // empty string still counts as a text.
  if (v.isNone()) return std::nullopt;
  if (!v.Holds<std::string>()) {
    Debug::LogWarning("getMoreApp: not a text, read as none: " + v.ToString());
    return std::nullopt;
  }
  return v.AsString();
}

void SDKControl::RateGame() {
  std::string package = CurrentActivity().Call<std::string>("getPackageName");
  // Without a package the store address would end at "id=" and name no app.
  if (package.empty()) {
    Debug::LogWarning("RateGame: no package name, store page not opened");
    return;
  }
  Net::OpenURL("market://details?id=" + package);
}

}  // namespace vt
