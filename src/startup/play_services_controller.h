#pragma once
// The game's entry points to the game services: a once-per-controller
// sign-in check, the achievement table (level numbers paired with achievement
// identifiers), the leaderboard score and the two screens. Behind them
// stands the engine's game-services provider (LocalGameServices); without
// one, each entry point only writes its log line.
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class PlayServicesController : public Component {
 public:
  // "true" once a sign-in has succeeded; later launches sign in silently.
  static constexpr const char* kAuthenticatedKey = "IsGoogleAuthenticate";
  static constexpr int kAchievementCount = 10;

  static inline Ref<PlayServicesController> instance;

  bool IsCheckedSignIn = false;
  // Set in the scene: level numbers that unlock an achievement; position k
  // pairs with AchievementIds[k].
  std::vector<int> UnlockAchievementsInLvls;
  // Filled before the first frame from the game's achievement table.
  std::array<std::string, kAchievementCount> AchievementIds;
  // The leaderboard of the total score.
  std::string LeaderboardId = "VTLBtotalscore0001";

  void CheckAutoSignIn();
  void SignIn();
  void SignInCallback(bool success);
  void ShowLeaderBoards();
  void ShowAchievements();
  void Check_UnlockAchievement(int LvlNo);
  void SubmitScoreToLB(int score);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace vt
