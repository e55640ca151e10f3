#pragma once
// The coins-added popup: thanks the player for a video, a rating or a share
// and shows the coins it paid. Its box springs in from below; the close
// button grows in after 2.5 s, so the amount is seen first. Its video button
// asks for one more coins video. The back key (Escape, or B on a pad) closes
// it once the close button is there.
#include "ads/ad_manager.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Text;

class CoinsAddedPopUp : public Component {
 public:
  static inline Ref<CoinsAddedPopUp> instance;

  Ref<GameObject> Backdrop;  // the full-screen panel shown and hidden, the box in it
  Ref<GameObject> PopUp;     // the box
  Ref<GameObject> CloseBtn;  // its close button
  Ref<Text> Desc;            // thank-you text
  Ref<Text> RewardDesc;      // amount text

  // Seconds from opening until the close button starts to grow in.
  static constexpr float kCloseDelay = 2.5f;

  void Open(int Coins, AdManager::RewardDescType rewardType);
  void Close();
  void WatchVideoClick();

  bool isOpen() const;
  // Before the pages' components, so that it takes the back key from them.
  int ExecutionOrder() const override { return -100; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  double openedAt_ = 0;
};

// "Thank you for Watching!", ... ; null where the text stays as it is.
const char* CoinsAddedDesc(AdManager::RewardDescType type);

}  // namespace vt
