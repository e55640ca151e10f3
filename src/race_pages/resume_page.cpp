#include "race_pages/resume_page.h"

#include "ads/ad_manager.h"
#include "ads/rewarded_video.h"
#include "menu/level_selection_page.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/page_log.h"
#include "race_pages/race_links.h"

namespace vt {
namespace {
constexpr const char* kGaugeTimer = "StartCountDown";
constexpr float kGaugeStep = 0.12f;
constexpr float kGaugeRate = 0.01f;
}  // namespace

using race_links::Race;
using race_links::Router;

void ResumePage::Awake() { Obj = this; }

void ResumePage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void ResumePage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("ResumePage");
  // The gauge's timer runs on game time; the race stays held by the paused flag.
  Time::SetTimeScale(1);
  CancelInvoke(kGaugeTimer);
  videoPlaying_ = false;
  InvokeRepeating([this] { StartCountDown(); }, 0, kGaugeRate, kGaugeTimer);
  if (UIManager* ui = Router()) ui->isGamePaused = true;
  if (Text* title = Tittle.get()) title->text = LevelFailPage::isTimeUP ? "TIME UP !" : "REPAIR VEHICLE NOW !";
  if (AdManager* ads = AdManager::instance.get())
    ads->RunActions(AdManager::PageType::PreLF, LevelSelectionPage::CurrentLevel, 0);
}

void ResumePage::StartCountDown() {
  fillamount_ -= kGaugeStep;
  if (fillamount_ > 0) {
    if (Image* fill = FillImage.get()) fill->setFillAmount(fillamount_ / 100);
    return;
  }
  CancelInvoke(kGaugeTimer);
  CloseBtn();
}

void ResumePage::WatchVideo() {
  if (!RewardedVideoCanShow()) return;
  // A phone suspends the game while a video plays; here the video runs on
  // real time, so the gauge holds until the result comes.
  CancelInvoke(kGaugeTimer);
  videoPlaying_ = true;
  VideoAds::Show(
      kRewardedVideoPlacement,
      [this](VideoResult result) {
        videoPlaying_ = false;
        // An offer already ended (its close control) keeps its ending.
        if (!gameObject()->activeSelf()) return;
        if (std::string_view(VideoResultName(result)) == "Finished") {
          Time::SetTimeScale(1);
          CancelInvoke(kGaugeTimer);
          ResumeNow();
          if (DrivingControls* controls = DrivingControls::Instance()) controls->ShowTouchPanel(true);
        } else {
          CloseBtn();
        }
      },
      this);
}

void ResumePage::ResumeNow() {
  if (UIManager::GameTimer <= 0) {
    UIManager::GameTimer = resumeTimer_;
    LevelFailPage::isTimeUP = false;
  }
  if (IngameManager* race = Race(); race && race->DamageAmount <= 0) {
    race->DamageAmount = 100;
    race->CheckDamag(1.0f);
  }
  Close();
}

void ResumePage::CloseBtn() {
  Close();
  if (UIManager* ui = Router()) ui->ShowLevelFail();
}

void ResumePage::Close() {
  // One offer ends with its page: a gauge left running would give the race up a second time.
  CancelInvoke(kGaugeTimer);
  gameObject()->SetActive(false);
  Time::SetTimeScale(1);
  if (UIManager* ui = Router()) ui->isGamePaused = false;
}

}  // namespace vt
