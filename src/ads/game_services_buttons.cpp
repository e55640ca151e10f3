/*
 * Connects the leaderboard and achievements buttons to the ad manager, through one shared helper
 * called from each Start.
 */
#include "ads/game_services_buttons.h"

#include "ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace vt {

namespace {

template <class H>
void Attach(H& handler) {
  // The listener holds a Ref instead of a raw pointer, so a click after the handler is gone does
  // nothing.
  if (auto* b = handler.gameObject()->template GetComponent<Button>())
    b->onClick.AddListener([ref = Ref<H>(&handler)] {
      if (H* h = ref.get()) h->BuyClicked();
    });
}

}  // namespace

void ShowLBHandler::Start() { Attach(*this); }
void ShowLBHandler::BuyClicked() {
  if (AdManager* ads = AdManager::instance.get()) ads->ShowLeaderBoards();
}

void ShowAchHandler::Start() { Attach(*this); }
void ShowAchHandler::BuyClicked() {
  if (AdManager* ads = AdManager::instance.get()) ads->ShowAchievements();
}

}  // namespace vt
