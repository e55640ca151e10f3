/*
 * Shows the menu's house ad after a delay and opens its link when touched. Open only schedules
 * showMenuAd, which checks the scene again when it fires, then sets the picture, fades it in and
 * starts the close button's entrance. The moment of showing is kept in shownAt_, which Update uses
 * to hold back the back key until the close button begins to appear.
 */
#include "ads/menu_ad_page.h"

#include <algorithm>

#include "ads/ad_links.h"
#include "ads/ad_manager.h"
#include "ads/popup_entrance.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

namespace vt {
namespace {

constexpr int kMenuBuildIndex = 1;
// Seconds on screen before the close button grows in.
constexpr float kCloseDelay = 2.5f;

}  // namespace

int MenuAdPage::ExecutionOrder() const { return kPopupExecutionOrder; }

void MenuAdPage::Awake() {
  instance = this;
  SetShown(Page, false);
}

void MenuAdPage::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool MenuAdPage::IsShowing() const { return IsShown(Page); }

void MenuAdPage::Open() {
  const AdManager* ads = AdManager::instance.get();
  // A repeated Open replaces the waiting call, so the delay starts over and the ad shows once.
  CancelInvoke(kShowMenuAd);
  // A negative delay counts as 0; without an ad manager the wait is 1 s.
  Invoke([this] { showMenuAd(); }, ads ? std::max(0.f, ads->menuAdDelay) : 1.f, kShowMenuAd);
}

void MenuAdPage::showMenuAd() {
  // The player left the menu during the delay: the ad waits for the next
  // menu, rather than covering a race.
  if (SceneManager::GetActiveScene().buildIndex != kMenuBuildIndex) {
    // The flag is cleared on the ad manager because this opening showed nothing.
    if (AdManager* ads = AdManager::instance.get()) ads->IsMenuAdOpened = false;
    Debug::Log("MenuAdPage: the menu was left before the house ad showed; it waits for the next menu");
    return;
  }
  SetMenuAdTexture();
  SetShown(Page, true);
  // Unscaled time keeps running while the game is paused, in step with the tweens below, which
  // ignore the time scale too.
  shownAt_ = Time::unscaledTime();
  if (Image* img = MenuAdImg.get()) {
    GameObject* obj = img->gameObject();
    // A fade left over from an earlier showing would write the same alpha as the new one.
    Tween::Stop(obj);
    img->color.a = 0;
    Tween::ValueTo(obj, {.from = 0,
                         .to = 1,
                         .time = 1,
                         .easeType = EaseType::linear,
                         .ignoreTimeScale = true,
                         .onUpdate = [ref = Ref<Image>(img)](float a) {
                           if (Image* i = ref.get()) i->color.a = a;
                         }});
  }
  GrowInLater(CloseBtn.get(), 0.4f, kCloseDelay);
}

void MenuAdPage::SetMenuAdTexture() {
  const AdManager* ads = AdManager::instance.get();
  Image* img = MenuAdImg.get();
  // Without a loaded image the picture keeps what it had.
  if (ads && img && ads->menuAdImg) img->picture = ads->menuAdImg;
}

void MenuAdPage::MenuAdClick() {
  const std::string link = AdManager::instance ? AdManager::instance->MenuAdLinkTo : std::string();
  Debug::Log("MenuAdLink=" + link);
  if (!link.empty()) OpenAdLink(link, "house-ad link");
  Close();
}

// Also drops a showing that is still waiting, so an ad closed during its delay does not appear
// afterwards.
void MenuAdPage::Close() {
  CancelInvoke(kShowMenuAd);
  SetShown(Page, false);
}

// The press is taken before the time is checked: at 1 s on screen it is swallowed and the ad
// stays, at 3 s it closes the ad.
void MenuAdPage::Update() {
  // Taken while the ad shows, so the page behind never sees it.
  if (IsShowing() && TakeBackKey() && Time::unscaledTime() - shownAt_ >= kCloseDelay) Close();
}

}  // namespace vt
