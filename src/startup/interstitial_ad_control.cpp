/*
 * Passes placement requests to the Java ad class and turns its listener callbacks into events on
 * this object. The requests return nothing here, so an outcome reaches the caller only through the
 * events, and only once setAdListener has registered the proxy.
 */
#include "startup/interstitial_ad_control.h"

#include "platform/java/java_bridge.h"
#include "platform/java/java_proxy.h"
#include "startup/sdk_activity.h"

namespace vt {

InterstitialAdControl::InterstitialAdControl() = default;
InterstitialAdControl::~InterstitialAdControl() = default;

void InterstitialAdControl::setAdListener() {
  auto listener = std::make_shared<JavaProxy>("b.a.AdsListener");
  std::weak_ptr<int> alive = alive_;
  auto raise = [this, alive](SdkEvent<InterstitialAdControl, AdListenerEventAgr>& event, const JavaArgs& a) {
    // The Java side may still hold the proxy after this control is gone. The token in alive_ dies
    // with the control, so a late callback returns before it touches `this` or the event
    // reference.
    if (alive.expired()) return;
    AdListenerEventAgr e;
    // Arguments the callback does not pass leave their fields at the defaults.
    if (a.size() > 0) e.param = a[0].AsString();
    if (a.size() > 1) e.error = a[1].AsString();
    event.Raise(*this, e);
  };
  listener->On("onLoaded", [this, raise](const JavaArgs& a) { raise(AdLoaded, a); });
  listener->On("onError", [this, raise](const JavaArgs& a) { raise(AdError, a); });
  listener->On("onDismissed", [this, raise](const JavaArgs& a) { raise(AdDismissed, a); });
  JavaClass("b.a.AdConfig").CallStatic("setAdListener", listener);
}

void InterstitialAdControl::Call(const char* method, const std::string& placement) {
  JavaClass("b.a.AdConfig").CallStatic(method, placement, sdk_detail::CurrentActivity());
}

void InterstitialAdControl::loadAds(const std::string& placement) { Call("loadAds", placement); }
void InterstitialAdControl::showAds(const std::string& placement) { Call("showAds", placement); }
void InterstitialAdControl::loadAndShowAds(const std::string& placement) { Call("loadAndShowAds", placement); }

}  // namespace vt
