#pragma once
// Banners through "b.a.AdConfig". Main thread only.

namespace vt {

class BannerAdControl {
 public:
  // "b.a.AdConfig.showBanner(activity, pos)"; the position is the SDK's code.
  void showBanner(int pos);
  // "b.a.AdConfig.hideBanner(activity)".
  void hideBanner();
};

}  // namespace vt
