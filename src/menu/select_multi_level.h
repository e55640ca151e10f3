#pragma once
// The multiplayer stake page: Bronze, Silver and Gold take their stake from
// the wallet and lead on to the garage. Its static stake carries the bet to
// the race scene.
#include "platform/core/component.h"

namespace vt {

class SelectMultiLevel : public Component {
 public:
  static constexpr int BronzeAmount = 500;
  static constexpr int SilverAmount = 1000;
  static constexpr int GoldAmount = 2500;
  // The multiplayer stake in coins.
  static inline int BetAmount = 500;

  // Shows the page and sets the multiplayer mode.
  void Open();
  void Close();
  void BronzeMode() { PayStake(BronzeAmount); }
  void SilverMode() { PayStake(SilverAmount); }
  void GoldMode() { PayStake(GoldAmount); }
  // The main menu and the "back" interstitial.
  void Back();
  // 1000 coins for a finished rewarded video.
  void Btn_Revival();

 private:
  // Takes the stake and opens the garage, or opens the not-enough-coins panel.
  void PayStake(int amount);
};

}  // namespace vt
