/*
 * Dresses the driving controls from the equipped item numbers in the preferences and runs the
 * scene's interstitial and its coins-for-video panel. Awake creates the interstitial control and
 * makes the first request; Start then applies the pictures. The video's reward goes straight into
 * the stored money.
 */
#include "race_pages/ui_control.h"

#include <string>

#include "ads/rewarded_video.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/net/net.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"
#include "platform/ui/image.h"
#include "startup/interstitial_ad_control.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

constexpr const char* kPlacement = "win_game";

// The picture of equipped item `key` (1-based). Before the garage has run the
// key is absent and the first item is equipped; a stored number outside the
// garage's range is logged and shows the first item too.
PicturePtr EquippedPicture(const std::vector<PicturePtr>& pictures, const char* key) {
  if (pictures.empty()) return nullptr;
  const int item = PlayerPrefs::GetInt(key, 1);
  if (item < 1 || item > static_cast<int>(pictures.size())) {
    Debug::LogWarning(std::string("UI_Control: \"") + key + "\" holds " + std::to_string(item) +
                      ", not an item from 1 to " + std::to_string(pictures.size()) + "; showing item 1");
    return pictures.front();
  }
  // Items count from 1 and the vector from 0, so item 3 is pictures[2].
  return pictures[static_cast<size_t>(item - 1)];
}

void Dress(const Ref<Image>& image, const std::vector<PicturePtr>& pictures, const char* key) {
  Image* img = image.get();
  if (!img) return;
  // With no picture to choose from, the image keeps the one it has.
  if (PicturePtr pic = EquippedPicture(pictures, key)) img->picture = pic;
}

}  // namespace

// Both are defined here, not in the header, because the unique_ptr member needs the full
// InterstitialAdControl type to delete it, and the header only declares that class.
UI_Control::UI_Control() = default;
UI_Control::~UI_Control() = default;

void UI_Control::Awake() {
  Instance = this;
  interAdControl = std::make_unique<InterstitialAdControl>();
  // The listener is set before the request, so it is in place when the answer comes.
  interAdControl->setAdListener();
  interAdControl->loadAds(kPlacement);
}

void UI_Control::Start() { load_UI(); }

void UI_Control::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void UI_Control::load_UI() {
  Dress(steeringwhell, sp_steeringwhell, pref_key::steeringWheel_curent);
  Dress(gas, sp_gas, pref_key::pedal_curent);
  Dress(brake, sp_brake, pref_key::pedal_curent);
}

void UI_Control::time_load() {
  Invoke(
      [this] {
        if (interAdControl) interAdControl->loadAds(kPlacement);
      },
      1.f, "time_load");
}

void UI_Control::View_ads() {
  if (!RewardedVideoCanShow()) return;
  VideoAds::Show(
      kRewardedVideoPlacement,
      [](VideoResult result) {
        if (std::string_view(VideoResultName(result)) != "Finished") return;
        // The balance is read when the video ends, so coins earned or spent while it played still
        // count. The sum saturates instead of overflowing.
        PlayerPrefs::SetInt(pref_key::money, SaturatingAdd(PlayerPrefs::GetInt(pref_key::money, 0), 1000));
      },
      this);
}

void UI_Control::back_viewads() {
  if (GameObject* panel = pn_viewads.get()) panel->SetActive(false);
}

void UI_Control::click_moregame(const std::string& url) { Net::OpenURL(url); }

}  // namespace vt
