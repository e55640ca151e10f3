/*
 * Forwards each banner request to a static Java method, together with the current activity, which
 * is looked up on every call.
 */
#include "startup/banner_ad_control.h"

#include "platform/java/java_bridge.h"
#include "startup/sdk_activity.h"

namespace vt {

void BannerAdControl::showBanner(int pos) {
  JavaClass("b.a.AdConfig").CallStatic("showBanner", sdk_detail::CurrentActivity(), pos);
}

void BannerAdControl::hideBanner() {
  JavaClass("b.a.AdConfig").CallStatic("hideBanner", sdk_detail::CurrentActivity());
}

}  // namespace vt
