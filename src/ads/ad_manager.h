#pragma once
// The game's ad policy, declared as far as the race calls it: the page
// reports, rewarded videos with a callback, the share and the toast. The
// policy itself comes later; until then each call writes a log line saying
// so, and the reports make only their game-services calls. Callers reach it through `instance` and skip their step when
// it is null.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class AdManager : public Component {
 public:
  enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };
  enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };
  enum class RewardDescType { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };
  enum class GameCategory {
    Driving = 0,
    Simulation = 1,
    Action = 2,
    Racing = 3,
    Casual = 4,
    Tapping = 5,
    Match3 = 6,
    Other = 7
  };

  // Completion of a rewarded video asked for with a callback: true when watched to the reward.
  using RewardVideoCallback = std::function<void(bool rewarded)>;

  static inline Ref<AdManager> instance;

  // Addresses of the exit and the more-games web views (settings of the scene
  // object); an empty exit address means the game's own exit popup.
  std::string ExitLink;
  std::string MgLink;

  // A page's report at its fixed moment.
  void RunActions(PageType CurrentPage, int LvlNo, int score);
  // Asks for a rewarded video whose end reaches `SuccessCallback` once; a
  // newer request replaces a callback still waiting.
  void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  // The end-of-video entry: hands `isRewarded` to the waiting callback once.
  void VideoWatchedSuccessfully(bool isRewarded);
  // The share action with the game's share link; `rewardCoins` > 0 starts the delayed reward step.
  void FacebookShare(int rewardCoins);
  // A short system message.
  void ShowToast(const std::string& msg);
  // The more-games web view.
  void ShowMoreGames();

  // The game services' entry points (PlayServicesController), skipped without one.
  void SubmitScore(int score);
  void UnlockAchievements(int LvlNo);
  void ShowLeaderBoards();
  void ShowAchievements();

  void Awake() override;
  void OnDestroy() override;

 private:
  RewardVideoCallback RewardSuccessEvent;
};

// "Menu", "InGame", "LC", ...: the names the reports write to the log.
const char* PageTypeName(AdManager::PageType type);

}  // namespace vt
