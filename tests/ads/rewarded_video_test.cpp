/*
 * Follows a rewarded video from request to payment on the engine fixture. A request through the ad
 * manager takes a slot from the rotation, the video network plays a one-second video, and its
 * result pays coins, revives a race offer or reaches a callback. The fixture puts the ad manager
 * and the coins popup on one object, and the tests read outcomes from the saved coins, the popup's
 * texts and captured log lines. A test that wants a result calls EndVideo after its request,
 * because the result arrives in later frames.
 */
#include "ads/rewarded_video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/coins_added_popup.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "race/ui_manager.h"
#include "race_pages/resume_page.h"
#include "scenes/coins_added_popup_layout.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using Reward = AdManager::RewardType;
using Desc = AdManager::RewardDescType;

// Buttons are pressed by path, so this has to match the hierarchy that the popup's layout builder
// makes under the object named AdManager.
constexpr const char* kPopupPath = "AdManager/CoinsAddedCanvas/CoinsAddedPopUp";

class RewardedVideoTest : public test::EngineFixture {
 protected:
  // The subsystems, the reachable network and the saved values are in place before the ad manager
  // is added. Coins start at 0, so a test can compare Coins() directly with what it expects to be
  // paid.
  RewardedVideoTest() : videos_(VideoAdNetwork::Of(engine())) {
    engine().AddSubsystem<PrefStore>();
    InputSystem::Install(engine());
    UISystem::Install(engine());
    Network::Of(engine()).settings().reachable = true;
    videos_.Initialize(kRewardedVideoGameId);
    // Shorter than the 1.1 s that EndVideo lets pass, so an unskipped video has finished by then.
    videos_.settings().duration = 1;
    PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    PlayerPrefs::SetInt(pref_key::money, 0);
    GameObject* obj = GameObject::Create("AdManager");
    GameObject::DontDestroyOnLoad(obj);
    ads_ = obj->AddComponent<AdManager>();
    popup_ = scenes::BuildCoinsAddedPopUp(obj);
    Frames(1);
  }

  // Plays the video now showing to its end (or skips it) and hands its result over.
  void EndVideo(VideoResult result) {
    // A fatal assertion returns from this helper alone; the calling test goes on after it has
    // failed.
    ASSERT_TRUE(videos_.showing().has_value());
    if (result == VideoResult::Skipped)
      videos_.Skip();
    else
      Seconds(1.1f);
    Frames(2);
  }

  // The codes that each request named in the log, 0 for none.
  static std::vector<int> Named(const LogCapture& log) {
    // A request line opens a new entry at 0, and a network line after it overwrites that entry
    // with the digit it names, so a request that names no network stays 0. The callback variant
    // counts too, since its name contains the searched text. The capture has to start before the
    // first request, because a network line needs an entry to write to.
    std::vector<int> out;
    for (const std::string& line : log.lines()) {
      if (line.find("ShowRewardVideo") != std::string::npos) out.push_back(0);
      const std::string named = "Rewarded video: network ";
      if (auto at = line.find(named); at != std::string::npos) out.back() = line[at + named.size()] - '0';
    }
    return out;
  }

  int Coins() { return PlayerPrefs::GetInt(pref_key::money, 0); }
  std::string DescText() { return popup_->Desc->text; }
  std::string AmountText() { return popup_->RewardDesc->text; }

  VideoAdNetwork& videos_;
  AdManager* ads_ = nullptr;
  CoinsAddedPopUp* popup_ = nullptr;
};

TEST_F(RewardedVideoTest, EveryRequestNamesTheSlotsNetworkAndAdvancesTheRotation) {
  struct Case {
    std::vector<int> rotation;
    std::vector<int> named;  // five requests in a row
  };
  // The expected values fit a search that passes at most two empty slots. In {0, 0, 2} the two
  // zeros are passed and network 2 comes up each time. In {0, 0, 0, 2} the search stops on the
  // third zero and names nothing, then the next request reaches the 2. In {3, 0, 9} the 0 is
  // passed, but no network is named for 9.
  const std::vector<Case> cases = {
      {{1, 2, 3}, {1, 2, 3, 1, 2}}, {{0, 0, 2}, {2, 2, 2, 2, 2}}, {{0, 0, 0, 2}, {0, 2, 0, 2, 0}},
      {{3, 0, 9}, {3, 0, 3, 0, 3}}, {{}, {0, 0, 0, 0, 0}},
  };
  // No video ready: the rotation moves on whether or not a video plays.
  videos_.settings().ready = false;
  for (const Case& c : cases) {
    ads_->RotationVideoAdsList = c.rotation;
    // The index belongs to the list it was computed for, so it is set again once the list is
    // replaced.
    ads_->SetInitialAdIndex();
    LogCapture log;
    // Both kinds of request draw on one rotation: with {1, 2, 3} the reward requests take 1, 2, 3
    // and the callback requests go on with 1, 2.
    for (int i = 0; i < 3; ++i) ads_->ShowRewardVideo(100, Reward::Coins);
    for (int i = 0; i < 2; ++i) ads_->ShowRewardVideoWithCallback([](bool) {});
    EXPECT_EQ(Named(log), c.named) << "rotation of " << c.rotation.size();
  }
  // Holds because the empty rotation is the last case in the table.
  EXPECT_EQ(ads_->AdIndexAtVideoRAdsList, -1);  // the empty rotation has no slot
  // Rewarded videos neither test nor move the interstitials' spacing.
  EXPECT_EQ(ads_->LastAdShownTime, -ads_->AdDelay);
}

TEST_F(RewardedVideoTest, TheLatestCallbackAloneGetsTheVideosResultOnce) {
  std::vector<std::string> calls;
  ads_->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("first ") + (r ? "true" : "false")); });
  // The callback is replaced even though this request starts no video, so the result of the video
  // already playing goes to the second caller.
  ads_->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("second ") + (r ? "true" : "false")); });
  EXPECT_EQ(videos_.shown().size(), 1u);  // the second request found the first video playing
  EndVideo(VideoResult::Finished);
  EXPECT_EQ(calls, std::vector<std::string>{"second true"});
  // A result reported by hand finds no callback left, which shows that the first delivery cleared
  // it.
  ads_->VideoWatchedSuccessfully(true);
  EXPECT_EQ(calls.size(), 1u);

  // A skipped video reaches its callback as false, and the callback is then cleared.
  ads_->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("third ") + (r ? "true" : "false")); });
  EndVideo(VideoResult::Skipped);
  ads_->VideoWatchedSuccessfully(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"second true", "third false"}));

  // A newer reward request replaces a callback still waiting: the video
  // watched for the reward pays the reward, not the older page's callback.
  videos_.settings().ready = false;
  ads_->ShowRewardVideoWithCallback([&](bool) { calls.push_back("stale"); });
  videos_.settings().ready = true;
  ads_->ShowRewardVideo(300, Reward::Coins);
  EndVideo(VideoResult::Finished);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(Coins(), 300);
}

// Each row starts from 100 coins, the scene's text and a closed popup, so nothing left by the row
// before can satisfy a check. The coin argument is the whole payment: DoubleCoins with 640 ends at
// 740, not at 1380. A negative amount still plays its video but pays nothing and leaves the popup
// closed.
TEST_F(RewardedVideoTest, EachRewardTypeIsPaidWhenTheVideoIsWatchedAndNothingWhenSkipped) {
  struct Case {
    Reward type;
    int coins;
    VideoResult result;
    int paid;
    std::string desc;
  };
  const std::vector<Case> cases = {
      {Reward::Coins, 250, VideoResult::Finished, 250, "Thank you for Watching!"},
      {Reward::DoubleCoins, 640, VideoResult::Finished, 640, "Thank you for Watching!"},
      {Reward::WatchVideoAgain, 1000, VideoResult::Finished, 1000, "Thank you for Watching!"},
      {Reward::WelcomeGift, 500, VideoResult::Finished, 500, "Thank you!"},  // the scene's text stays
      {Reward::Coins, 250, VideoResult::Skipped, 0, "Thank you!"},
      {Reward::Coins, -50, VideoResult::Finished, 0, "Thank you!"},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetInt(pref_key::money, 100);
    popup_->Desc->text = "Thank you!";
    popup_->Close();
    ads_->ShowRewardVideo(c.coins, c.type);
    // The amount is kept as asked, even -50; it is turned down when the result comes in.
    EXPECT_EQ(ads_->VideoRewardCoins, c.coins);
    EndVideo(c.result);
    EXPECT_EQ(Coins(), 100 + c.paid) << static_cast<int>(c.type);
    EXPECT_EQ(popup_->isOpen(), c.paid > 0);
    EXPECT_EQ(DescText(), c.desc);
    if (c.paid > 0) {
      EXPECT_EQ(AmountText(), "Your reward " + std::to_string(c.paid) + " Coins");
    }
  }
}

TEST_F(RewardedVideoTest, AResumeRewardRevivesTheOpenOfferAndPaysNoCoins) {
  GameObject* page = GameObject::Create("ResumePage");
  auto* offer = page->AddComponent<ResumePage>();
  UIManager::GameTimer = 0;
  ads_->ShowRewardVideo(0, Reward::Resume);
  EndVideo(VideoResult::Finished);
  EXPECT_FLOAT_EQ(UIManager::GameTimer, offer->resumeTimer());
  // Taking the reward hides the page, which is why the second request below finds no offer.
  EXPECT_FALSE(page->activeSelf());
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(popup_->isOpen());

  // With the offer gone, the reward finds nothing to revive.
  UIManager::GameTimer = 0;
  LogCapture log;
  ads_->ShowRewardVideo(0, Reward::Resume);
  EndVideo(VideoResult::Finished);
  EXPECT_TRUE(log.Contains("no revive offer is open"));
  EXPECT_FLOAT_EQ(UIManager::GameTimer, 0);
}

TEST_F(RewardedVideoTest, DelayedRewardPaysAfterItsWaitAndThanksForItsKind) {
  // Both waits end together, but the second reward is for 0 coins: it must neither pay nor replace
  // the Rating text. The checks sit on both sides of the 2 s wait, at 1.9 s and 2.1 s.
  ads_->AddCoinsWithDelay(2, 350, Desc::Rating);
  ads_->AddCoinsWithDelay(2, 0, Desc::Sharing);
  Seconds(1.9f);
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(popup_->isOpen());
  Seconds(0.2f);
  EXPECT_EQ(Coins(), 350);
  EXPECT_TRUE(popup_->isOpen());
  EXPECT_EQ(DescText(), "Thank you for Rating!");
  EXPECT_EQ(AmountText(), "Your reward 350 Coins");
}

TEST_F(RewardedVideoTest, PopupSpringsInShowsCloseAfterItsDelayAndClosesByButtonOrBackKey) {
  // The popup is reopened without being closed in between, so a kind with no thanks has to clear
  // the text of the one before it.
  for (auto [type, desc] : std::vector<std::pair<Desc, std::string>>{{Desc::Sharing, "Thank you for Sharing!"},
                                                                     {Desc::Rating, "Thank you for Rating!"},
                                                                     {Desc::Notification, ""},
                                                                     {Desc::Other, ""}}) {
    popup_->Open(250, type);
    EXPECT_EQ(DescText(), desc);
  }
  EXPECT_EQ(AmountText(), "Your reward 250 Coins");
  GameObject* box = popup_->PopUp.get();
  GameObject* close = popup_->CloseBtn.get();
  EXPECT_FLOAT_EQ(box->transform().localPosition().y, 1000);  // a "from" tween starts at its start value
  Frames(2);
  // Two frames in, the box is still on its way from 1000 down to 0; half a second later it has
  // arrived.
  EXPECT_GT(box->transform().localPosition().y, 100);
  Seconds(0.5f);
  EXPECT_NEAR(box->transform().localPosition().y, 0, 1e-3);
  EXPECT_FLOAT_EQ(close->transform().localScale().x, 0);

  // The back key waits for the close button, and the page behind never sees it.
  InputSystem* in = engine().Get<InputSystem>();
  in->KeyDown(KeyCode::Escape);
  Frames(1);
  EXPECT_FALSE(in->GetKeyDown(KeyCode::Escape));
  in->KeyUp(KeyCode::Escape);
  EXPECT_TRUE(popup_->isOpen());
  // With the 0.5 s above this passes 3 s since the popup opened, and the close button has reached
  // full size.
  Seconds(2.6f);
  EXPECT_NEAR(close->transform().localScale().x, 1, 1e-3);
  in->KeyDown(KeyCode::Escape);
  Frames(1);
  in->KeyUp(KeyCode::Escape);
  EXPECT_FALSE(popup_->isOpen());

  // The close button, pressed where it is drawn.
  popup_->Open(100, Desc::WatchVideo);
  Seconds(3.1f);
  EXPECT_EQ(UI::ClickButton(std::string(kPopupPath) + "/Backdrop/PopUp/CloseBtn", true), "");
  EXPECT_FALSE(popup_->isOpen());
}

TEST_F(RewardedVideoTest, PopupsVideoButtonPaysAnotherCoinsVideo) {
  popup_->Open(250, Desc::Sharing);
  Seconds(3);
  EXPECT_EQ(UI::ClickButton(std::string(kPopupPath) + "/Backdrop/PopUp/WatchVideoBtn", true), "");
  EndVideo(VideoResult::Finished);
  // Opening the popup with 250 pays nothing by itself, so the total is the video's 1000 alone.
  EXPECT_EQ(Coins(), kVideoRewardCoins);
  EXPECT_EQ(DescText(), "Thank you for Watching!");
  EXPECT_EQ(AmountText(), "Your reward 1000 Coins");
}

}  // namespace
}  // namespace vt
