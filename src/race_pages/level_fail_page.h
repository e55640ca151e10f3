#pragma once
// The level-fail page: retry (in multiplayer for the stake again), home, and a
// rewarded video for 1000 coins. Its static flag tells the revive offer why it opened.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

class LevelFailPage : public Component {
 public:
  // The current revive offer is for an expired clock, not a wrecked bus.
  static inline bool isTimeUP = false;

  static inline Ref<LevelFailPage> Obj;

  // The page's own loading overlay, hidden when the page is created.
  Ref<GameObject> Loading;

  void Open();
  void Close();
  // The retry button. Multiplayer: without the stake in the wallet the
  // coins-for-video panel opens and nothing is charged; else the stake is taken.
  void Next();
  void Home();
  // 1000 coins for a finished video, through the ad manager when it exists.
  void WatchVideo();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
