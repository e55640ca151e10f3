#pragma once
// The menu house ad: a full-screen picture (the configuration's house-ad
// image) that leads to the ad manager's house-ad link. The ad manager opens
// it once per process when the menu scene loads with the image ready; it
// shows `menuAdDelay` s later, fades in, and its close button grows in only
// after 2.5 s on screen. It lives for the process and hides itself when
// created.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Image;

class MenuAdPage : public Component {
 public:
  static inline Ref<MenuAdPage> instance;
  static constexpr const char* kShowMenuAd = "showMenuAd";

  Ref<GameObject> Page;
  Ref<Image> MenuAdImg;  // the picture; touching it opens the link
  Ref<GameObject> CloseBtn;

  // Shows the house ad after the ad manager's `menuAdDelay` s.
  void Open();
  void showMenuAd();
  // Puts the ad manager's house-ad image into the picture.
  void SetMenuAdTexture();
  // The picture touched: opens the house-ad link, then closes.
  void MenuAdClick();
  void Close();
  bool IsShowing() const;

  int ExecutionOrder() const override;
  void Awake() override;
  // The back key closes the ad once its close button is there.
  void Update() override;
  void OnDestroy() override;

 private:
  double shownAt_ = 0;
};

}  // namespace vt
