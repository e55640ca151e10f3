#pragma once
// The game services' buttons: each sits on a button's object and, before its
// first frame, attaches its click action to that button.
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

}  // namespace vt
