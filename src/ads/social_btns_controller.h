#pragma once
// The social buttons: one network's button at a time (Facebook, YouTube,
// Twitter, Instagram, in turn), skipping the networks whose page the player
// has already opened; each showing moves the next choice on by one, kept in
// the preference store across launches. A click opens that network's page
// through the ad manager and chooses again. It lives for the process; the
// main menu shows it while its buttons are up.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Text;

class SocialBtnsController : public Component {
 public:
  static inline Ref<SocialBtnsController> instance;

  Ref<GameObject> Panel;  // what Open shows and Close hides
  Ref<GameObject> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
  Ref<Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
  int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;

  // Run-time: the network offered next (0 Facebook .. 3 Instagram), and whether a button shows.
  int BtnType = 0;
  bool IsFoundPossibility = false;

  void Open();
  void Close();
  // Shows the next network's button not yet used, or none when all are.
  void GetBtnDisplay();
  void FacebookBtnClick();
  void YoutubeBtnClick();
  void TwitterBtnClick();
  void InstagramBtnClick();
  bool IsShowing() const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
