#pragma once
// What every rewarded-video button of the game checks before it asks the ad
// network for a video.

namespace vt {

// The game's id at the rewarded-video ad network (seven decimal digits).
inline constexpr const char* kRewardedVideoGameId = "1763412";

// The placement every rewarded video of the game is shown under.
inline constexpr const char* kRewardedVideoPlacement = "rewardedVideo";

// True when a video can be asked for now. Otherwise writes why to the log:
// "khong mang" without a network connection, "load false" when the network
// has no video ready.
bool RewardedVideoCanShow();

}  // namespace vt
