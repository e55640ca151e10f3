#include "ads/rewarded_video.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ads/ad_manager.h"
#include "ads/coins_added_popup.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/net/net.h"
#include "race_pages/resume_page.h"
#include "state/store_manager.h"

namespace vt {

bool RewardedVideoCanShow() {
  if (!Net::IsReachable()) {
    Debug::Log("khong mang");
    return false;
  }
  if (!VideoAds::IsReady(kRewardedVideoPlacement)) {
    Debug::Log("load false");
    return false;
  }
  return true;
}

void AdManager::ShowRewardVideo(int coins, RewardType type) {
  Debug::Log("------------ ShowRewardVideo Ad ----------- AdIndexAtVideoRAdsList=" +
             std::to_string(AdIndexAtVideoRAdsList));
  VideoRewardCoins = coins;
  VideoRewardType = type;
  // This request is now the one waiting: a callback of an older one would
  // otherwise be paid for the video watched for this reward.
  RewardSuccessEvent = nullptr;
  rewardWaiting_ = true;
  PlayRewardVideo();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  Debug::Log("------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList=" +
             std::to_string(AdIndexAtVideoRAdsList));
  RewardSuccessEvent = std::move(SuccessCallback);
  rewardWaiting_ = false;
  PlayRewardVideo();
}

bool AdManager::PlayRewardVideo() {
  const auto& list = RotationVideoAdsList;
  const int slot = AdIndexAtVideoRAdsList;
  // No slot to stand on: the request stays waiting and nothing moves.
  if (slot < 0 || static_cast<size_t>(slot) >= list.size()) {
    if (observer.rewardedVideo) observer.rewardedVideo(kNoSlot);
    return false;
  }
  const int code = list[static_cast<size_t>(slot)];
  const char* network = AdNetworkName(code);
  if (observer.rewardedVideo) observer.rewardedVideo(network ? code : 0);
  if (network) Debug::Log("------------ Rewarded video: network " + std::to_string(code) + " (" + network + ")");
  // Rewarded videos have no spacing; every request moves the rotation on.
  RotationVideoAdCheckCount = 0;
  setNextVideoAdIndex();
  if (!network || !RewardedVideoCanShow()) return false;
  // Dropped with the ad manager, so `this` outlives the callback.
  VideoAds::Show(
      kRewardedVideoPlacement,
      [this](VideoResult result) { VideoWatchedSuccessfully(result == VideoResult::Finished); }, this);
  return true;
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
  if (RewardSuccessEvent) {
    // Cleared before the call, so that a callback asking for another video keeps its new one.
    auto callback = std::exchange(RewardSuccessEvent, nullptr);
    callback(isRewarded);
    return;
  }
  if (!std::exchange(rewardWaiting_, false)) return;
  if (isRewarded)
    DeliverVideoReward();
  else
    Debug::Log("Rewarded video not watched to the end: no reward");
}

void AdManager::DeliverVideoReward() {
  if (VideoRewardType == RewardType::Resume) {
    ResumePage* offer = ResumePage::Obj.get();
    if (offer && offer->gameObject()->activeInHierarchy())
      offer->ResumeNow();
    else
      Debug::Log("Rewarded video: no revive offer is open; nothing to revive");
    return;
  }
  if (VideoRewardCoins <= 0) {
    Debug::LogWarning("Rewarded video: a reward of " + std::to_string(VideoRewardCoins) + " coins is not paid");
    return;
  }
  StoreManager::ADDCOINS(VideoRewardCoins);
  Debug::Log("Rewarded video: " + std::to_string(VideoRewardCoins) + " coins added");
  const RewardDescType desc =
      VideoRewardType == RewardType::WelcomeGift ? RewardDescType::WelcomeGift : RewardDescType::WatchVideo;
  if (CoinsAddedPopUp* popup = CoinsAddedPopUp::instance.get()) popup->Open(VideoRewardCoins, desc);
}

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
  Invoke(
      [coins, TypeofDesc] {
        if (coins <= 0) return;
        StoreManager::ADDCOINS(coins);
        Debug::Log("Reward: " + std::to_string(coins) + " coins added");
        if (CoinsAddedPopUp* popup = CoinsAddedPopUp::instance.get()) popup->Open(coins, TypeofDesc);
      },
      std::max(0.f, waitTime));
}

}  // namespace vt
