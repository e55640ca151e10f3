#include "ads/rewarded_video.h"

#include "platform/adnet/video_ad_network.h"
#include "platform/core/log.h"
#include "platform/net/net.h"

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

}  // namespace vt
