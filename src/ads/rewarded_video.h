#pragma once
// What every rewarded-video button of the game checks before it asks the ad
// network for a video. The ad manager's own video requests (ShowRewardVideo,
// ShowRewardVideoWithCallback) and their reward delivery are defined in
// rewarded_video.cpp too.

namespace vt {

// The game's id at the rewarded-video ad network (seven decimal digits).
inline constexpr const char* kRewardedVideoGameId = "1763412";

// The placement every rewarded video of the game is shown under.
inline constexpr const char* kRewardedVideoPlacement = "rewardedVideo";

// What a coins video pays.
inline constexpr int kVideoRewardCoins = 1000;

// True when a video can be asked for now. Otherwise writes why to the log:
// "khong mang" without a network connection, "load false" when the network
// has no video ready.
bool RewardedVideoCanShow();

}  // namespace vt
