#pragma once
// The level-complete page: pays the race reward, opens the next level, and
// offers next, retry, home, a rewarded video for 1000 coins and a share.
// Its static flags record who finished first and where the menu opens.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class Text;

class LevelCompletePage : public Component {
 public:
  // The player crossed the finish before the opponent.
  static inline bool IsPlayerFirst = false;
  // The opponent crossed the finish before the player.
  static inline bool IsAiFirst = false;
  // The menu opens on level selection or the stake page instead of the main menu.
  static inline bool IsFromLevelCom = false;

  static inline Ref<LevelCompletePage> Obj;

  Ref<Text> LevelScore_Txt;
  Ref<Text> RaceReward_Txt;
  Ref<Text> CoinsEarn_Txt;
  Ref<GameObject> Congrats;
  Ref<GameObject> Strip1;
  Ref<GameObject> Strip2;
  Ref<GameObject> Strip3;
  // Single player: the level's best time ("BEST 01:12") and the banner for a
  // race that just set it.
  Ref<Text> BestTime_Txt;
  Ref<GameObject> NewBest;

  // Shows and fills the page and pays the reward; each call pays once.
  void Open();
  void Close();
  // Back to the menu at its selection page.
  void Next();
  // The same race again.
  void Retry();
  // Back to the main menu.
  void Home();
  // 1000 coins for a finished video, through the ad manager when it exists.
  void WatchVideo();
  // The ad manager's share, with no coins.
  void ShareNow();

  void Awake() override;
  void OnDestroy() override;

 private:
  // Keeps the race's clock time as the level's best when it is one, and shows the best.
  void ShowBestTime();

  bool shownInScene_ = false;
};

}  // namespace vt
