#pragma once
// Button handlers: each sits on a button's object and, before its first
// frame, attaches its click action (`BuyClicked`, `RateClicked` on the rate
// button) to that button. The social handlers carry the coins their action
// hands to the delayed reward step.
#include "platform/core/component.h"

namespace vt {

// Opens the leaderboard screen (AdManager.ShowLeaderBoards).
class ShowLBHandler : public Component {
 public:
  void Start() override;
  void BuyClicked();
};

// Opens the achievements screen (AdManager.ShowAchievements).
class ShowAchHandler : public Component {
 public:
  void Start() override;
  void BuyClicked();
};

// Opens the maker's Facebook page (AdManager.FBLike).
class FBLikeHandler : public Component {
 public:
  int RewardCoins = 0;
  void Start() override;
  void BuyClicked();
};

// Hands the share link to the share flow (AdManager.FacebookShare).
class FBShareHandler : public Component {
 public:
  int RewardCoins = 0;
  void Start() override;
  void BuyClicked();
};

// Opens the maker's YouTube channel (AdManager.YoutubeSubscribe).
class YoutubeSubscribeHandler : public Component {
 public:
  int RewardCoins = 0;
  void Start() override;
  void BuyClicked();
};

// Opens the maker's Twitter page (AdManager.TwitterFollow).
class TwitterFollowHandler : public Component {
 public:
  int RewardCoins = 0;
  void Start() override;
  void BuyClicked();
};

// Opens the maker's Instagram page (AdManager.InstagramFollow).
class InstagramFollowHandler : public Component {
 public:
  int RewardCoins = 0;
  void Start() override;
  void BuyClicked();
};

// A rate button: opens the rate popup until the game has been rated, then
// stays not clickable for good; rating by any way while it is enabled makes
// it not clickable at once.
class RateBtnHandler : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RateClicked();
  // Subscribed to the rate popup's success event while enabled.
  void RateSuccess();
  // The way back to clickable; nothing subscribes it.
  void RateFailure();

 private:
  int subscription_ = 0;
};

}  // namespace vt
