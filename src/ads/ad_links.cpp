#include "ads/ad_links.h"

#include "ads/ad_manager.h"
#include "menu/web_view_controller.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/net.h"
#include "platform/prefs/player_prefs.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

void RefusedLine(std::string_view what, const std::string& reason) {
  Debug::LogWarning("AdManager: the " + std::string(what) + " is not opened (" + reason + ")");
}

// Opens a maker's social page, remembers that the player has been there and
// starts the delayed reward step; a page that did not open changes nothing.
void OpenSocialPage(AdManager& ads, const std::string& url, const char* what, const char* usedKey, int rewardCoins) {
  if (!OpenAdLink(url, what)) return;
  PlayerPrefs::SetString(usedKey, "true");
  if (rewardCoins > 0) ads.AddCoinsWithDelay(2, rewardCoins, AdManager::RewardDescType::Other);
}

}  // namespace

bool OpenAdLink(const std::string& url, std::string_view what) {
  std::string reason;
  if (!Net::CanOpenURL(url, &reason)) {
    RefusedLine(what, reason);
    return false;
  }
  return Net::OpenURL(url);
}

void AdManager::FacebookShare(int rewardCoins) {
  Debug::Log("AdManager.FacebookShare(" + std::to_string(rewardCoins) + ")");
  // The share flow takes the link as it is: only one the safe opener would take.
  std::string reason;
  if (!Net::CanOpenURL(ShareUrl, &reason)) {
    RefusedLine("share link", reason);
    return;
  }
  JavaClass(WebViewController::kPluginClass).CallStatic("FBShare", ShareUrl);
  if (rewardCoins > 0) AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing);
}

void AdManager::FBLike(int rewardCoins) {
  OpenSocialPage(*this, AdConfigSettings::Current().facebookPage, "Facebook page", pref_key::FacebookUsed, rewardCoins);
}

void AdManager::YoutubeSubscribe(int rewardCoins) {
  OpenSocialPage(*this, AdConfigSettings::Current().youtubeChannel, "YouTube channel", pref_key::YoutubeUsed,
                 rewardCoins);
}

void AdManager::TwitterFollow(int rewardCoins) {
  OpenSocialPage(*this, AdConfigSettings::Current().twitterPage, "Twitter page", pref_key::TwitterUsed, rewardCoins);
}

void AdManager::InstagramFollow(int rewardCoins) {
  OpenSocialPage(*this, AdConfigSettings::Current().instagramPage, "Instagram page", pref_key::InstagramUsed,
                 rewardCoins);
}

}  // namespace vt
