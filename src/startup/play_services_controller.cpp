/*
 * Connects the game to the engine's game-services provider: sign-in, achievement titles, unlocks
 * by level and score reports. The provider is looked up again for each operation and may be
 * absent, so each use is guarded. A successful sign-in is remembered in the preferences, where
 * CheckAutoSignIn looks before it calls SignIn. Unlocks and scores go out only while the provider
 * reports itself authenticated. Start has to fill the identifiers before an unlock can name an
 * achievement.
 */
#include "startup/play_services_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/gameservices/local_game_services.h"
#include "platform/prefs/player_prefs.h"
#include "state/pref_keys.h"

namespace vt {

namespace {

// The game's achievements as the game-services console knows them.
constexpr std::array<const char*, PlayServicesController::kAchievementCount> kAchievementTable = {
    "VTACHq7Lw2Rk9Xb1Ma", "VTACHp3Nz8Tc5Yd2Qe", "VTACHm6Hs1Vf4Ug7Jw", "VTACHk2Bx9Wn3Ep8Lr", "VTACHj5Dq7Gt1Zs6Ky",
    "VTACHh8Fv4Cm2Xa9Nb", "VTACHg1Jr6Lp8Qw3Tc", "VTACHf4Ky3Sd7Ve5Uh", "VTACHd9Mb5Nx1Rz4Wq", "VTACHc7Pt2Hg6Jf8Ys"};

// Null when no engine is current; callers test the result before using it.
LocalGameServices* Provider() {
  Engine* e = Engine::Current();
  return e ? LocalGameServices::Of(*e) : nullptr;
}

}  // namespace

void PlayServicesController::Awake() { instance = this; }

void PlayServicesController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void PlayServicesController::Start() {
  std::copy(kAchievementTable.begin(), kAchievementTable.end(), AchievementIds.begin());
  if (LocalGameServices* gs = Provider()) {
    for (size_t k = 0; k < AchievementIds.size(); ++k) {
      // The scene's level list may be shorter than the identifier table. With levels {5, 10},
      // positions 0 and 1 are titled "Level 5 cleared" and "Level 10 cleared", and the rest take
      // their identifier as title.
      const std::string title = k < UnlockAchievementsInLvls.size()
                                    ? "Level " + std::to_string(UnlockAchievementsInLvls[k]) + " cleared"
                                    : AchievementIds[k];
      gs->DescribeAchievement(AchievementIds[k], title);
    }
  }
}

void PlayServicesController::CheckAutoSignIn() {
  if (IsCheckedSignIn) return;
  if (PlayerPrefs::GetString(kAuthenticatedKey, "false") == "false")
    SignIn();
  else
    Debug::Log("CheckAutoSignIn: signed in before, silent sign-in");
  // Set whatever the sign-in's outcome, so a failed attempt is not repeated by later checks on
  // this controller; a direct SignIn call still works.
  IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
  Debug::Log("SignIn called");
  LocalGameServices* gs = Provider();
  if (!gs) return;
  // The controller may be gone when the answer arrives, so the callback tests its Ref and drops
  // the result in that case.
  gs->Authenticate(PlayerPrefs::GetString(pref_key::PlayerName, "PlayerName"), [self = Ref(this)](bool success) {
    if (PlayServicesController* c = self.get()) c->SignInCallback(success);
  });
}

void PlayServicesController::SignInCallback(bool success) {
  if (success) {
    // Written on success only; a later failure leaves an earlier "true" standing.
    PlayerPrefs::SetString(kAuthenticatedKey, "true");
    Debug::Log(" Signed in!");
  } else {
    Debug::Log(" Sign in failed");
  }
}

void PlayServicesController::ShowLeaderBoards() {
  Debug::Log("ShowLeaderBoards called");
  if (LocalGameServices* gs = Provider()) gs->ShowLeaderboardUI();
}

void PlayServicesController::ShowAchievements() {
  if (LocalGameServices* gs = Provider()) gs->ShowAchievementsUI();
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
  Debug::Log("Check_UnlockAchievement " + std::to_string(LvlNo));
  // The position found is the link to the identifier: with levels {5, 10, 15}, level 10 gives
  // index 1. A level listed twice matches its first position only.
  auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
  if (it == UnlockAchievementsInLvls.end()) return;
  const auto index = static_cast<size_t>(it - UnlockAchievementsInLvls.begin());
  Debug::Log("Achievement index " + std::to_string(index));
  LocalGameServices* gs = Provider();
  const bool signedIn = gs && gs->authenticated();
  if (!signedIn) {
    Debug::Log("Achievement not reported: not signed in");
    return;
  }
  // The level list is set in the scene and can outgrow the table; positions from 10 on have no
  // identifier to unlock.
  if (index < AchievementIds.size() && !AchievementIds[index].empty()) gs->UnlockAchievement(AchievementIds[index]);
}

void PlayServicesController::SubmitScoreToLB(int score) {
  LocalGameServices* gs = Provider();
  // A score that comes while signed out is dropped, not queued.
  if (gs && gs->authenticated()) gs->ReportScore(LeaderboardId, score);
}

}  // namespace vt
