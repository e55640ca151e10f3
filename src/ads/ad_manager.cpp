#include "ads/ad_manager.h"

#include <utility>

#include "menu/web_view_controller.h"
#include "platform/core/log.h"
#include "startup/play_services_controller.h"

namespace vt {

const char* PageTypeName(AdManager::PageType type) {
  switch (type) {
    case AdManager::PageType::Menu:
      return "Menu";
    case AdManager::PageType::LvlSelection:
      return "LvlSelection";
    case AdManager::PageType::Upgrade:
      return "Upgrade";
    case AdManager::PageType::InGame:
      return "InGame";
    case AdManager::PageType::LC:
      return "LC";
    case AdManager::PageType::LF:
      return "LF";
    case AdManager::PageType::PreLF:
      return "PreLF";
  }
  return "?";
}

void AdManager::Awake() { instance = this; }

void AdManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
  Debug::Log(std::string("----- RunActions pageType=") + PageTypeName(CurrentPage) + " level " + std::to_string(LvlNo) +
             " score " + std::to_string(score) + " (the ad policy is not built yet)");
  if (CurrentPage == PageType::Menu) {
    if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->CheckAutoSignIn();
  } else if (CurrentPage == PageType::LC) {
    UnlockAchievements(LvlNo);
    if (score > 0) SubmitScore(score);
  }
}

void AdManager::SubmitScore(int score) {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->SubmitScoreToLB(score);
}

void AdManager::UnlockAchievements(int LvlNo) {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->Check_UnlockAchievement(LvlNo);
}

void AdManager::ShowLeaderBoards() {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->ShowLeaderBoards();
}

void AdManager::ShowAchievements() {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->ShowAchievements();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  Debug::Log("------------ ShowRewardVideoWithCallback Ad: no ad network is connected to the ad manager yet");
  RewardSuccessEvent = std::move(SuccessCallback);
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
  if (!RewardSuccessEvent) return;
  // Cleared before the call, so that a callback asking for another video keeps its new one.
  auto callback = std::exchange(RewardSuccessEvent, nullptr);
  callback(isRewarded);
}

void AdManager::FacebookShare(int rewardCoins) {
  Debug::Log("AdManager.FacebookShare(" + std::to_string(rewardCoins) + "): the share action is not built yet");
}

void AdManager::ShowToast(const std::string& msg) {
  Debug::Log("AdManager.ShowToast(\"" + msg + "\"): toasts are not built yet");
}

// The more-games web view, through the web-view bridge of the scene.
void AdManager::ShowMoreGames() {
  if (WebViewController* web = WebViewController::instance.get())
    web->ShowMoreGames();
  else
    Debug::Log("AdManager.ShowMoreGames: no web-view bridge in this scene");
}

}  // namespace vt
