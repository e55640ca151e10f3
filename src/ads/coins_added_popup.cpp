#include "ads/coins_added_popup.h"

#include <string>

#include "ads/rewarded_video.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace vt {

const char* CoinsAddedDesc(AdManager::RewardDescType type) {
  using D = AdManager::RewardDescType;
  switch (type) {
    case D::WatchVideo:
      return "Thank you for Watching!";
    case D::Sharing:
      return "Thank you for Sharing!";
    case D::Rating:
      return "Thank you for Rating!";
    case D::Notification:
    case D::Other:
      return "";
    case D::WelcomeGift:
      break;
  }
  return nullptr;
}

void CoinsAddedPopUp::Awake() {
  instance = this;
  Close();
}

void CoinsAddedPopUp::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool CoinsAddedPopUp::isOpen() const {
  GameObject* panel = Backdrop.get();
  return panel && panel->activeSelf();
}

void CoinsAddedPopUp::Open(int Coins, AdManager::RewardDescType rewardType) {
  if (GameObject* panel = Backdrop.get()) panel->SetActive(true);
  if (Text* desc = Desc.get())
    if (const char* text = CoinsAddedDesc(rewardType)) desc->text = text;
  if (Text* amount = RewardDesc.get()) amount->text = "Your reward " + std::to_string(Coins) + " Coins";
  // Real time: the popup may open over a page that holds the race at time scale 0.
  openedAt_ = Time::realtimeSinceStartup();
  if (GameObject* box = PopUp.get()) {
    Tween::Stop(box);
    box->transform().setLocalPosition(Vec3(0));
    Tween::MoveFrom(box,
                    {.y = 1000, .time = 0.4f, .easeType = EaseType::spring, .isLocal = true, .ignoreTimeScale = true});
  }
  if (GameObject* close = CloseBtn.get()) {
    Tween::Stop(close);
    close->transform().setLocalScale(Vec3(1));
    Tween::ScaleFrom(
        close,
        {.x = 0, .y = 0, .time = 0.5f, .delay = kCloseDelay, .easeType = EaseType::spring, .ignoreTimeScale = true});
  }
}

void CoinsAddedPopUp::Close() {
  if (GameObject* panel = Backdrop.get()) panel->SetActive(false);
}

void CoinsAddedPopUp::WatchVideoClick() {
  // Another coins video, paid like the first one; the popup then shows the new amount.
  if (AdManager* ads = AdManager::instance.get())
    ads->ShowRewardVideo(kVideoRewardCoins, AdManager::RewardType::WatchVideoAgain);
}

void CoinsAddedPopUp::Update() {
  if (!isOpen()) return;
  InputSystem* in = gameObject()->engine().Get<InputSystem>();
  if (!in || !in->GetKeyDown(KeyCode::Escape)) return;
  // The page behind the popup does not see this press.
  in->TakeKeyDown(KeyCode::Escape);
  // Like the close button, the back key waits until the amount has been seen.
  if (Time::realtimeSinceStartup() - openedAt_ >= kCloseDelay) Close();
}

}  // namespace vt
