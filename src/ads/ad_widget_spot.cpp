/*
 * Turns the enable and disable events of its object into show and hide calls on the ad manager,
 * and does nothing while there is no manager.
 */
#include "ads/ad_widget_spot.h"

#include "ads/ad_manager.h"

namespace vt {

void AdWidgetSpot::Start() {
  started_ = true;
  Show();
}

void AdWidgetSpot::OnEnable() {
  // False until Start, which makes the first show itself.
  if (started_) Show();
}

void AdWidgetSpot::Show() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  if (widget == Widget::SocialBtns)
    ads->ShowSocialBtns();
  else
    ads->ShowLCMoreGames();
}

void AdWidgetSpot::OnDisable() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  if (widget == Widget::SocialBtns)
    ads->HideSocialBtns();
  else
    ads->HideLCMoreGames();
}

}  // namespace vt
