// The engagement popups and social links as the process builds them: what
// opens and closes each popup, what each button stores and opens, the two
// rotations, and the back key.
#include "ads/engagement_popups.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/ad_config_settings.h"
#include "ads/ad_manager.h"
#include "ads/button_handlers.h"
#include "ads/lc_more_games.h"
#include "ads/menu_ad_page.h"
#include "ads/social_btns_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/java/web_view_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs_test_util.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "scenes/ad_popups.h"
#include "state/pref_keys.h"
#include "state/store_manager.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

// Both prefixes end in a slash, so a test makes a full object path by adding the button's name:
// `kRate` and "Star5" give "AdPopups/RatePage/Page/PopUp/Star5".
constexpr const char* kRate = "AdPopups/RatePage/Page/PopUp/";
constexpr const char* kShare = "AdPopups/SharePage/Page/PopUp/";

// Stands in for a downloaded image. The pixel buffer must match the size: 2 x 2 pixels at 4 bytes
// each are the 16 bytes assigned, all 255, which is opaque white. The tests compare the shared
// pointer and not the pixels, so two pictures made here differ even with the same name.
PicturePtr APicture(const std::string& name) {
  auto p = std::make_shared<Picture>();
  p->name = name;
  p->width = p->height = 2;
  p->rgba.assign(16, 255);
  return p;
}

// Sets up an engine with preferences, a reachable network, input, UI and a recording web view,
// then builds the popups last. The two scenes have empty builders, so whatever is on screen after
// a scene load comes from objects that survived it. Tests start the ad manager themselves through
// `Ads`, because many of them must set preferences or its fields at a chosen moment.
class EngagementPopupsTest : public test::EngineFixture {
 protected:
  EngagementPopupsTest() {
    engine().AddSubsystem<PrefStore>();
    Network::Of(engine()).settings().reachable = true;
    input_ = &InputSystem::Install(engine());
    UISystem::Install(engine());
    web_ = &WebViewDesktop::Install(engine());
    SceneManager::AddToBuildList("Splash", [] {});
    SceneManager::AddToBuildList("Menu", [] {});
    scenes::BuildAdPopups();
  }

  // The ad manager past its start-up; on a later launch unless told otherwise.
  AdManager* Ads(bool firstLaunch = false) {
    // The gift flag has to be stored before the manager's first frame, which is when the gift is
    // decided. With `firstLaunch` the stored flag is merely left as it is, so a call with true
    // still counts as a later launch if an earlier start has already stored "true".
    if (!firstLaunch) PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    GameObject* o = GameObject::Create("ads");
    // Several tests load scenes after this, and the manager has to outlive those loads to react to
    // them.
    GameObject::DontDestroyOnLoad(o);
    auto* ads = o->AddComponent<AdManager>();
    Frames(1);
    return ads;
  }
  // A player's click: the button must be shown and not covered.
  std::string Click(const std::string& path) {
    // The result is the reason the click failed, and an empty string means it went through. Tests
    // therefore compare with "", and a failure prints the reason.
    std::string why = UI::ClickButton(path, true);
    Frames(1);
    return why;
  }
  // The press and the release each get a frame of their own, so `GetKeyDown` is true in one frame
  // per tap and a following tap counts as a new press.
  void TapBack() {
    input_->KeyDown(KeyCode::Escape);
    Frames(1);
    input_->KeyUp(KeyCode::Escape);
    Frames(1);
  }
  static bool Shown(const std::string& path) {
    GameObject* o = GameObject::Find(path);
    return o && o->activeInHierarchy();
  }
  // A new installation, as far as these popups are concerned.
  static void ForgetPlayer() {
    // Tests that loop over cases keep one preference store for all passes, so each pass clears
    // what the last one stored. Coins are not in this list and carry over, which is why the tests
    // compare balances with one read beforehand. A new key that changes when these popups appear
    // belongs here too.
    for (const char* key : {pref_key::IsGotWelcomeGift, pref_key::IsRated, pref_key::IsFBShared, pref_key::FacebookUsed,
                            pref_key::YoutubeUsed, pref_key::TwitterUsed, pref_key::InstagramUsed,
                            pref_key::ScocialBtnType, pref_key::LastShownMGIndex})
      PlayerPrefs::DeleteKey(key);
  }
  static int Money() { return StoreManager::GET_COINS(); }
  // The list grows through the whole test, so checks on `size()` or on the full list count every
  // address opened since the test began.
  const std::vector<std::string>& Opened() { return Network::Of(engine()).openedUrls(); }

  InputSystem* input_;
  WebViewDesktop* web_;
};

TEST_F(EngagementPopupsTest, EveryPopupIsHiddenWhenCreatedAndRegistered) {
  // These are assertions and not expectations because the lines below dereference the same
  // pointers; a missing popup ends the test here instead of crashing it.
  ASSERT_NE(WelcomeGiftPage::instance.get(), nullptr);
  ASSERT_NE(RatePage::instance.get(), nullptr);
  ASSERT_NE(SharePage::instance.get(), nullptr);
  ASSERT_NE(MenuAdPage::instance.get(), nullptr);
  ASSERT_NE(SocialBtnsController::instance.get(), nullptr);
  ASSERT_NE(LCMoreGames::instance.get(), nullptr);
  ASSERT_NE(RateGameCallColtrol::Instance.get(), nullptr);
  EXPECT_FALSE(WelcomeGiftPage::instance->IsShowing());
  EXPECT_FALSE(RatePage::instance->IsShowing());
  EXPECT_FALSE(SharePage::instance->IsShowing());
  EXPECT_FALSE(MenuAdPage::instance->IsShowing());
  EXPECT_FALSE(SocialBtnsController::instance->IsShowing());
  EXPECT_FALSE(LCMoreGames::instance->IsShowing());
  // They outlive the scene they were built in.
  SceneManager::LoadSceneImmediately("Menu");
  Frames(1);
  EXPECT_NE(RatePage::instance.get(), nullptr);
  EXPECT_TRUE(RatePage::instance->gameObject()->survivesSceneLoad());
  // Built once per process.
  RatePage* rate = RatePage::instance.get();
  // A second build must leave the existing popup in place. The pointer saved above would differ if
  // the build had replaced it.
  scenes::BuildAdPopups();
  EXPECT_EQ(RatePage::instance.get(), rate);
}

TEST_F(EngagementPopupsTest, TheFirstLaunchGivesTheGiftWhichSpringsInAndTheClaimOrTheBackKeyCloses) {
  for (bool back : {false, true}) {
    ForgetPlayer();
    // The capture has to exist before the manager starts, since the gift message is logged during
    // that start-up.
    LogCapture log;
    AdManager* ads = Ads(true);
    WelcomeGiftPage* gift = WelcomeGiftPage::instance.get();
    EXPECT_TRUE(log.Contains("------Give welcome gift"));
    EXPECT_EQ(PlayerPrefs::GetString(pref_key::IsGotWelcomeGift), "true");
    ASSERT_TRUE(gift->IsShowing());
    // The box comes in from below and settles at its place.
    EXPECT_GT(gift->PopUp->transform().localPosition().y, 100.f);
    // Together with the check above this pins both ends of the movement: more than 100 units away
    // at the start, exactly 0 after 0.6 s. A box that simply appeared in place would fail the
    // first check.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(gift->PopUp->transform().localPosition().y, 0.f);
    if (back)
      TapBack();
    else
      EXPECT_EQ(Click("AdPopups/WelcomeGiftPage/Page/PopUp/ClaimBtn"), "");
    EXPECT_FALSE(gift->IsShowing());
    EXPECT_FALSE(gift->ClaimBtn->interactable);
    // A later launch gets no gift.
    GameObject::Destroy(ads->gameObject());
    Frames(1);
    // Asks for a first launch again without clearing the preferences. The flag stored by the first
    // start is the one thing that holds the gift back here.
    Ads(true);
    EXPECT_FALSE(gift->IsShowing());
  }
}

TEST_F(EngagementPopupsTest, TheRatePopupWinsOverSharingAndOpensASecondAfterTheReport) {
  AdManager* ads = Ads();
  // Level 5 is in both lists, so it shows which popup has priority. Level 6 is in the sharing list
  // alone and serves for the offline check.
  ads->RatingPopInLevels = {2, 5};
  ads->SharingPopInLevels = {5, 6};
  ads->RunActions(AdManager::PageType::LC, 5, 0);
  // The two waits bracket the delay of one second: nothing at 0.9 s, the popup at 1.1 s. Checking
  // only the later moment would also accept a popup that opened at once.
  Seconds(0.9f);
  EXPECT_FALSE(RatePage::instance->IsShowing());
  Seconds(0.2f);
  EXPECT_TRUE(RatePage::instance->IsShowing());
  EXPECT_FALSE(SharePage::instance->IsShowing());
  RatePage::instance->Close();
  // Rated: the share popup is offered instead; offline, nothing.
  PlayerPrefs::SetString(pref_key::IsRated, "true");
  ads->RunActions(AdManager::PageType::LC, 5, 0);
  Seconds(1.1f);
  EXPECT_FALSE(RatePage::instance->IsShowing());
  EXPECT_TRUE(SharePage::instance->IsShowing());
  SharePage::instance->Close();
  Network::Of(engine()).settings().reachable = false;
  ads->RunActions(AdManager::PageType::LC, 6, 0);
  Seconds(1.1f);
  EXPECT_FALSE(SharePage::instance->IsShowing());
}

TEST_F(EngagementPopupsTest, StarsLightUpToTheLastTouchAndChooseTheButton) {
  AdManager* ads = Ads();
  RatePage* rate = RatePage::instance.get();
  // Saved before the first opening, because `Open` may overwrite the text with the manager's
  // `RateDesc`. While that is not set, the text built into the scene must stay.
  const std::string sceneText = rate->Desc->text;
  rate->Open();
  EXPECT_EQ(rate->Desc->text, sceneText);  // no text from the configuration
  // Counts the filled stars that are active, without regard to which ones they are. Touching star
  // 5 gives 5, and touching star 2 afterwards still gives 5, because a lower touch switches none
  // of them off.
  auto lit = [&] {
    int n = 0;
    for (auto& s : rate->FillStars) n += s->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(lit(), 0);
  EXPECT_FALSE(rate->RateBtn->activeSelf());
  EXPECT_FALSE(rate->ThankYouBtn->activeSelf());
  Seconds(0.5f);
  EXPECT_EQ(Click(std::string(kRate) + "Star5"), "");
  EXPECT_EQ(lit(), 5);
  EXPECT_TRUE(rate->RateBtn->activeSelf());
  EXPECT_FALSE(rate->ThankYouBtn->activeSelf());
  // Two stars after five: the five stay lit, the thank-you button shows.
  EXPECT_EQ(Click(std::string(kRate) + "Star2"), "");
  EXPECT_EQ(lit(), 5);
  EXPECT_FALSE(rate->RateBtn->activeSelf());
  EXPECT_TRUE(rate->ThankYouBtn->activeSelf());
  // A new opening starts dark, with the configuration's text.
  ads->RateDesc = "Five stars?";
  // `Open` is called while the popup is still showing, without a `Close` in between. The reset of
  // the stars and the reading of the new text must therefore happen in `Open` itself.
  rate->Open();
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(rate->Desc->text, "Five stars?");
  Seconds(0.5f);
  // Three stars is the upper end of the thank-you side. The next test takes four as the lower end
  // of the rate side, so the two together fix the border.
  EXPECT_EQ(Click(std::string(kRate) + "Star3"), "");
  EXPECT_EQ(lit(), 3);
  EXPECT_TRUE(rate->ThankYouBtn->activeSelf());
}

TEST_F(EngagementPopupsTest, EitherRateButtonMarksTheGameRatedTellsTheSubscribersAndCloses) {
  struct Case {
    int stars;
    int rateCoins;
    int paid;
  };
  // The cases are a rate click with no reward set, a rate click at four stars that pays 250, and a
  // thank-you click that pays nothing although a reward of 250 is set. The last one shows that the
  // coins depend on the button and not just on `rateCoins`.
  for (const Case c : {Case{5, 0, 0}, Case{4, 250, 250}, Case{2, 250, 0}}) {
    ForgetPlayer();
    AdManager* ads = Ads();
    ads->RateCoins = c.rateCoins;
    int told = 0;
    // The callback holds a reference to `told`, which lives for one pass of the loop. It must be
    // unsubscribed by its id before the pass ends, or the next pass's click would write to a
    // variable that no longer exists.
    const int id = RatePage::SubscribeRateSuccess([&] { ++told; });
    RatePage* rate = RatePage::instance.get();
    rate->Open();
    Seconds(0.5f);
    rate->StarClick(c.stars);
    const int money = Money();
    EXPECT_EQ(Click(std::string(kRate) + (c.stars > 3 ? "RateBtn" : "ThankYouBtn")), "");
    EXPECT_EQ(PlayerPrefs::GetString(pref_key::IsRated), "true");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(rate->IsShowing());
    // Neither opens a store page; the rate button's coins come by the delayed reward step, 2 s later.
    EXPECT_TRUE(Opened().empty());
    // The balance is read before the click and checked on both sides of the 2 s delay. For four
    // stars it is unchanged after 1.9 s and 250 higher after another 0.2 s.
    Seconds(1.9f);
    EXPECT_EQ(Money(), money);
    Seconds(0.2f);
    EXPECT_EQ(Money(), money + c.paid) << c.stars << " stars, " << c.rateCoins;
    RatePage::UnsubscribeRateSuccess(id);
    GameObject::Destroy(ads->gameObject());
    Frames(1);
  }
}

TEST_F(EngagementPopupsTest, TheRateButtonOpensThePopupUntilTheGameIsRatedByAnyWay) {
  Ads();
  auto makeButton = [](const std::string& name) {
    GameObject* o = UI::CreateRect(name, nullptr, {0, 0, 100, 100});
    Button* b = o->AddComponent<Button>();
    o->AddComponent<RateBtnHandler>();
    return b;
  };
  Button* button = makeButton("RateButton");
  // The handler gets a frame to start before its button is examined. Whether the button is
  // clickable, and whether it has a click action, is settled in that start-up from the stored
  // rating.
  Frames(1);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(UI::ClickButton(*button), "");
  ASSERT_TRUE(RatePage::instance->IsShowing());
  // Rated through the popup while the button is enabled: not clickable at once.
  RatePage::instance->ThankYouClick();
  EXPECT_FALSE(button->interactable);
  // A button made after the game was rated is not clickable from the start, and has no action.
  Button* later = makeButton("LaterButton");
  Frames(1);
  EXPECT_FALSE(later->interactable);
  EXPECT_EQ(later->onClick.listenerCount(), 0);
  // A disabled button is not told.
  PlayerPrefs::SetString(pref_key::IsRated, "false");
  Button* hidden = makeButton("HiddenButton");
  Frames(1);
  // Disabled after its start-up, while still clickable. The rating that follows would turn off a
  // listening button, so one that stays interactable shows that a disabled handler has stopped
  // listening.
  hidden->gameObject()->SetActive(false);
  RatePage::instance->Open();
  RatePage::instance->RateClick();
  EXPECT_TRUE(hidden->interactable);
}

TEST_F(EngagementPopupsTest, TheShareButtonMarksTheGameSharedAndHandsTheLinkToTheShareFlow) {
  for (int shareCoins : {0, 300}) {
    ForgetPlayer();
    AdManager* ads = Ads();
    ads->ShareUrl = "https://vantorra.example/s";
    ads->ShareDesc = "Tell a friend";
    ads->ShareCoins = shareCoins;
    SharePage* share = SharePage::instance.get();
    share->Open();
    EXPECT_EQ(share->Desc->text, "Tell a friend");
    // The close button grows in only after 2.5 s.
    Seconds(2.4f);
    // The button is held back by a scale of 0. At 2.4 s it is still 0, and at 3.1 s it has reached
    // full size, so the growth starting at 2.5 s must end within 0.6 s.
    EXPECT_FLOAT_EQ(share->CloseBtn->transform().localScale().x, 0.f);
    Seconds(0.7f);
    EXPECT_FLOAT_EQ(share->CloseBtn->transform().localScale().x, 1.f);
    // The recorded shares are not cleared between the two passes, so the check is for one more
    // than before and not for a fixed number.
    const size_t before = web_->shares().size();
    const int money = Money();
    EXPECT_EQ(Click(std::string(kShare) + "ShareBtn"), "");
    EXPECT_EQ(PlayerPrefs::GetString(pref_key::IsFBShared), "true");
    ASSERT_EQ(web_->shares().size(), before + 1);
    // Searches the recorded share for the action name and the link, which leaves the rest of its
    // format free to change.
    EXPECT_NE(web_->shares().back().find("FBShare"), std::string::npos);
    EXPECT_NE(web_->shares().back().find("https://vantorra.example/s"), std::string::npos);
    EXPECT_FALSE(share->IsShowing());
    Seconds(2.1f);
    EXPECT_EQ(Money(), money + shareCoins);
    GameObject::Destroy(ads->gameObject());
    Frames(1);
  }
}

TEST_F(EngagementPopupsTest, TheBackKeyClosesThePopupOnScreenAndNothingBehindSeesIt) {
  Ads();
  // Something behind the popups that also answers the back key.
  struct Behind : Component {
    int backs = 0;
    // Adds 1 in a frame where the press is visible to this component and 0 otherwise. `Install` is
    // used here to reach the input system that the fixture already installed.
    void Update() override { backs += InputSystem::Install(gameObject()->engine()).GetKeyDown(KeyCode::Escape); }
  };
  Behind* behind = GameObject::Create("Page")->AddComponent<Behind>();
  RatePage::instance->Open();
  Frames(1);
  TapBack();
  EXPECT_FALSE(RatePage::instance->IsShowing());
  EXPECT_EQ(behind->backs, 0);
  SharePage::instance->Open();
  Frames(1);
  TapBack();
  EXPECT_FALSE(SharePage::instance->IsShowing());
  EXPECT_EQ(behind->backs, 0);
  // With both popups closed, this tap reaches the component. Without it the zeros above would
  // prove little, as they would also hold for a component that never receives the key.
  TapBack();
  EXPECT_EQ(behind->backs, 1);
}

TEST_F(EngagementPopupsTest, TheHouseAdOpensOncePerProcessWhenTheMenuLoadsWithItsImage) {
  AdManager* ads = Ads();
  ads->MenuAdLinkTo = "https://vantorra.example/house";
  MenuAdPage* ad = MenuAdPage::instance.get();
  // No image yet: the menu opens without the ad.
  SceneManager::LoadSceneImmediately("Menu");
  // Well past the one-second delay, so the ad had its chance and was held back by the lack of an
  // image. This menu load must not use up the one showing per process, as the next load still has
  // to open it.
  Seconds(2);
  EXPECT_FALSE(ad->IsShowing());
  ads->menuAdImg = APicture("house_ad");
  ad->SetMenuAdTexture();
  EXPECT_EQ(ad->MenuAdImg->picture, ads->menuAdImg);
  SceneManager::LoadSceneImmediately("Menu");
  Seconds(0.9f);
  EXPECT_FALSE(ad->IsShowing());
  Seconds(0.2f);
  ASSERT_TRUE(ad->IsShowing());
  // It fades in over a second, whatever the time scale; the close button comes after 2.5 s.
  EXPECT_LT(ad->MenuAdImg->color.a, 0.5f);
  EXPECT_FLOAT_EQ(ad->CloseBtn->transform().localScale().x, 0.f);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(ad->MenuAdImg->color.a, 1.f);
  // Before its close button the back key does not close it.
  TapBack();
  EXPECT_TRUE(ad->IsShowing());
  Seconds(2);
  EXPECT_FLOAT_EQ(ad->CloseBtn->transform().localScale().x, 1.f);
  // The picture touched: the link opens through the safe opener.
  LogCapture log;
  EXPECT_EQ(Click("AdPopups/MenuAdPage/Page/MenuAdImg"), "");
  EXPECT_TRUE(log.Contains("MenuAdLink=https://vantorra.example/house"));
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], "https://vantorra.example/house");
  EXPECT_FALSE(ad->IsShowing());
  // Once per process.
  SceneManager::LoadSceneImmediately("Menu");
  Seconds(2);
  EXPECT_FALSE(ad->IsShowing());
}

TEST_F(EngagementPopupsTest, AHouseAdDueAfterThePlayerLeftTheMenuWaitsForTheNextMenu) {
  AdManager* ads = Ads();
  SceneManager::AddToBuildList("Theme_1", [] {});
  ads->menuAdImg = APicture("house_ad");
  SceneManager::LoadSceneImmediately("Menu");
  Frames(2);
  // Two frames after the menu loaded, so the one-second delay runs out in the other scene. The
  // missed showing must not count as the one per process, which the second menu load below
  // confirms.
  SceneManager::LoadSceneImmediately("Theme_1");  // a race picked within the second
  Seconds(2);
  EXPECT_FALSE(MenuAdPage::instance->IsShowing());
  SceneManager::LoadSceneImmediately("Menu");
  Seconds(1.2f);
  EXPECT_TRUE(MenuAdPage::instance->IsShowing());
}

TEST_F(EngagementPopupsTest, TheHouseAdsLinkOpensOnlyAsAWebOrStoreAddress) {
  AdManager* ads = Ads();
  ads->MenuAdLinkTo = "file:///etc/passwd";
  SceneManager::LoadSceneImmediately("Menu");
  // Called directly to skip the delay and the need for an image, since this test is about the link
  // alone.
  MenuAdPage::instance->showMenuAd();
  ASSERT_TRUE(MenuAdPage::instance->IsShowing());
  // The address is neither a web nor a store address, so nothing is opened, yet the click still
  // closes the ad.
  MenuAdPage::instance->MenuAdClick();
  EXPECT_TRUE(Opened().empty());
  EXPECT_FALSE(MenuAdPage::instance->IsShowing());
}

TEST_F(EngagementPopupsTest, SocialButtonsShowOneUnusedNetworkInTurn) {
  struct Case {
    // The stored number is the network whose turn it is: 0 Facebook, 1 YouTube, 2 Twitter, 3
    // Instagram, and 4 wraps to 0.
    int stored;
    std::vector<const char*> used;
    const char* shown;  // null: none
    // One more than the number of the network shown, without wrapping, so Instagram leaves 4. When
    // no network is left the stored number stays as it was.
    int storedAfter;
  };
  const char* kFb = pref_key::FacebookUsed;
  const char* kYt = pref_key::YoutubeUsed;
  const char* kTw = pref_key::TwitterUsed;
  const char* kIg = pref_key::InstagramUsed;
  // Used networks are skipped in turn order. With 2 stored and only YouTube unused, the search
  // passes Twitter, Instagram and Facebook, shows YouTube and stores 2. With 3 stored and
  // Instagram used, it wraps to Facebook and stores 1.
  const Case cases[] = {
      {0, {}, "FacebookBtn", 1},
      {2, {}, "TwitterBtn", 3},
      {3, {}, "InstagramBtn", 4},
      {4, {}, "FacebookBtn", 1},
      {3, {kIg}, "FacebookBtn", 1},
      {0, {kFb, kTw, kIg}, "YoutubeBtn", 2},
      {2, {kFb, kTw, kIg}, "YoutubeBtn", 2},
      {1, {kFb, kYt, kTw, kIg}, nullptr, 1},
      // A damaged store starts at Facebook again.
      {-5, {}, "FacebookBtn", 1},
      {INT_MIN, {kFb}, "YoutubeBtn", 2},
  };
  Ads();
  SocialBtnsController* social = SocialBtnsController::instance.get();
  for (const Case& c : cases) {
    ForgetPlayer();
    PlayerPrefs::SetInt(pref_key::ScocialBtnType, c.stored);
    for (const char* key : c.used) PlayerPrefs::SetString(key, "true");
    social->Open();
    // Joins the names of all active buttons, so a second button left on by mistake gives a longer
    // string and fails the comparison. No button gives an empty string, which matches a null
    // `shown`.
    std::string shown;
    for (GameObject* b :
         {social->FacebookBtn.get(), social->YoutubeBtn.get(), social->TwitterBtn.get(), social->InstagramBtn.get()})
      if (b->activeSelf()) shown += b->name();
    EXPECT_EQ(shown, c.shown ? c.shown : "") << c.stored;
    EXPECT_EQ(social->IsFoundPossibility, c.shown != nullptr) << c.stored;
    EXPECT_EQ(PlayerPrefs::GetInt(pref_key::ScocialBtnType), c.storedAfter) << c.stored;
    EXPECT_TRUE(social->IsShowing());
  }
  social->Close();
  EXPECT_FALSE(social->IsShowing());
}

TEST_F(EngagementPopupsTest, ASocialButtonOpensItsNetworksPageMarksItUsedAndMovesOn) {
  Ads();
  SocialBtnsController* social = SocialBtnsController::instance.get();
  social->Open();
  ASSERT_TRUE(social->FacebookBtn->activeSelf());
  const int money = Money();
  EXPECT_EQ(Click("SocialBtnsLayer/SocialBtnsController/SocialBtns/FacebookBtn"), "");
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], AdConfigSettings::Current().facebookPage);
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::FacebookUsed), "true");
  EXPECT_TRUE(social->YoutubeBtn->activeSelf());
  // Set after the Facebook click and before the YouTube one, so of these two clicks only the
  // second has a reward. The total of 100 below would be exceeded if both paid.
  social->YoutubeRewardCoins = 100;
  EXPECT_EQ(Click("SocialBtnsLayer/SocialBtnsController/SocialBtns/YoutubeBtn"), "");
  EXPECT_EQ(Opened().back(), AdConfigSettings::Current().youtubeChannel);
  // Only the network with a reward set pays, by the delayed reward step.
  Seconds(2.1f);
  EXPECT_EQ(Money(), money + 100);
  EXPECT_TRUE(social->TwitterBtn->activeSelf());
  // The last two go through the methods directly. Comparing the full list of addresses afterwards
  // also fixes their order and shows that each network was opened once.
  social->TwitterBtnClick();
  social->InstagramBtnClick();
  EXPECT_EQ(Opened(), (std::vector<std::string>{
                          AdConfigSettings::Current().facebookPage, AdConfigSettings::Current().youtubeChannel,
                          AdConfigSettings::Current().twitterPage, AdConfigSettings::Current().instagramPage}));
  // All four used: no button is left.
  EXPECT_FALSE(social->IsFoundPossibility);
}

TEST_F(EngagementPopupsTest, EachHandlerRunsItsAdManagerActionOnClick) {
  AdManager* ads = Ads();
  ads->ShareUrl = "https://vantorra.example/s";
  GameObject* row = UI::CreateRect("Row", nullptr, {0, 0, 1280, 720});
  row->AddComponent<Canvas>();
  scenes::BuildSocialLinksRow(row, {100, 300, 1000, 100});
  Frames(1);
  struct Case {
    const char* button;
    std::string opened;
    const char* usedKey;
  };
  const Case cases[] = {{"FBLike", AdConfigSettings::Current().facebookPage, pref_key::FacebookUsed},
                        {"YoutubeSubscribe", AdConfigSettings::Current().youtubeChannel, pref_key::YoutubeUsed},
                        {"TwitterFollow", AdConfigSettings::Current().twitterPage, pref_key::TwitterUsed},
                        {"InstagramFollow", AdConfigSettings::Current().instagramPage, pref_key::InstagramUsed}};
  for (const Case& c : cases) {
    EXPECT_EQ(Click(std::string("Row/") + c.button), "") << c.button;
    EXPECT_EQ(Opened().back(), c.opened);
    EXPECT_EQ(PlayerPrefs::GetString(c.usedKey), "true");
  }
  EXPECT_EQ(Click("Row/FBShare"), "");
  ASSERT_FALSE(web_->shares().empty());
  EXPECT_NE(web_->shares().back().find("https://vantorra.example/s"), std::string::npos);
  EXPECT_EQ(Click("Row/RateBtn"), "");
  EXPECT_TRUE(RatePage::instance->IsShowing());
  // A reward on a handler comes by the delayed reward step.
  GameObject::Find("Row/FBLike")->GetComponent<FBLikeHandler>()->RewardCoins = 50;
  // The rate popup opened just above would cover the row, and `Click` refuses a covered button.
  RatePage::instance->Close();
  const int money = Money();
  // Facebook was already marked used by the loop above. The handler still runs and pays, so on
  // this row the mark does not block a repeated click.
  EXPECT_EQ(Click("Row/FBLike"), "");
  Seconds(2.1f);
  EXPECT_EQ(Money(), money + 50);
  // The plain share action hands over the reward description `Sharing`.
  ads->ShareIT();
  EXPECT_NE(web_->shares().back().find("shareIt"), std::string::npos);
  EXPECT_NE(web_->shares().back().find('2'), std::string::npos);
}

TEST_F(EngagementPopupsTest, TheMoreGamesBoxShowsTheNextImageAtEachOpeningAcrossLaunches) {
  AdManager* ads = Ads();
  LCMoreGames* box = LCMoreGames::instance.get();
  // Before the configuration has listed an image, the box does not open.
  box->Open();
  EXPECT_FALSE(box->IsShowing());
  // The null stands for an image that has not arrived. The list keeps its place, so the pictures
  // and links of the other games stay at matching indices.
  ads->MgImgList = {APicture("a"), nullptr, APicture("c")};
  ads->MgLinkToList = {"https://a.example", "https://b.example", "https://c.example"};
  // Listed but not built yet: tile 0 without its picture.
  box->Open();
  EXPECT_EQ(box->ShownTile(), 0);
  // Read before the tiles are filled, so the test can tell afterwards that tile 1 kept its own
  // picture instead of being given the null one.
  const PicturePtr placeholder = box->MGList[1]->GetComponent<Image>()->picture;
  box->CreateMGList(3);
  EXPECT_TRUE(box->IsCreatedMGList);
  EXPECT_EQ(box->MGList[0]->GetComponent<Image>()->picture, ads->MgImgList[0]);
  EXPECT_EQ(box->MGList[1]->GetComponent<Image>()->picture, placeholder);  // its image did not arrive
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    box->Open();
    shown.push_back(box->ShownTile());
  }
  // The opening before the tiles were filled already used tile 0, so the turn goes on with 1, 2,
  // then wraps to 0 and 1. Tile 1 takes its turn although its image is missing.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::LastShownMGIndex), 1);
  // A tile touched opens its game's link.
  EXPECT_EQ(Click("MoreGamesLayer/LCMoreGames/Box/Tile2"), "");
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://b.example"});
  box->MGBtnClick(7);  // no such link
  EXPECT_EQ(Opened().size(), 1u);
  box->Close();
  EXPECT_FALSE(box->IsShowing());
  // A damaged stored index starts the turn again.
  for (int stored : {-9, 3, 1000, INT_MAX}) {
    PlayerPrefs::SetInt(pref_key::LastShownMGIndex, stored);
    box->Open();
    EXPECT_EQ(box->ShownTile(), 0) << stored;
  }
}

TEST_F(EngagementPopupsTest, TheMoreGamesTurnCarriesOverToTheNextLaunch) {
  // A folder of its own: test runs of other checkouts may share the temporary folder.
  const test::ScratchDir folder;
  const auto file = folder / "more_games_prefs.sqlite";
  std::vector<int> shown;
  for (int launch = 0; launch < 2; ++launch) {
    // A new engine on the same preference file plays the part of a new launch. `input_` and `web_`
    // were taken from the fixture's first engine, so this test must not use them or `TapBack`.
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    engine().AddSubsystem<PrefStore>(file);
    UISystem::Install(engine());
    scenes::BuildAdPopups();
    AdManager* ads = Ads();
    ads->MgImgList = {APicture("a"), APicture("b"), APicture("c")};
    LCMoreGames::instance->CreateMGList(3);
    for (int i = 0; i < 2; ++i) {
      LCMoreGames::instance->Open();
      shown.push_back(LCMoreGames::instance->ShownTile());
    }
  }
  // Ends the last engine, and with it the open preference store, before `folder` goes out of
  // scope.
  engine_.reset();
  // The first launch shows 0 and 1, the second goes on with 2 and wraps to 0. If the index were
  // lost between launches, the second pair would be 0 and 1 again.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(EngagementPopupsTest, TheRateCopierOpensACopyOfEitherTemplate) {
  Ads();
  RatePage* own = RatePage::instance.get();
  RatePage* wide = RateGameCallColtrol::Instance->CallRate(1);
  RatePage* tall = RateGameCallColtrol::Instance->CallRate(2);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(tall, nullptr);
  EXPECT_NE(wide, tall);
  EXPECT_TRUE(wide->IsShowing());
  EXPECT_TRUE(tall->IsShowing());
  // The two templates are told apart by their box's width on the canvas: number 1 gives the wider
  // box, number 2 the narrower.
  EXPECT_GT(wide->PopUp->GetComponent<UIRect>()->CanvasBounds().width,
            tall->PopUp->GetComponent<UIRect>()->CanvasBounds().width);
  // The ad manager's popup stays the process's own.
  EXPECT_EQ(RatePage::instance.get(), own);
  EXPECT_FALSE(own->IsShowing());
  // A copy works as the popup does.
  Seconds(0.5f);
  tall->StarClick(5);
  tall->RateClick();
  EXPECT_FALSE(tall->IsShowing());
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::IsRated), "true");
}

}  // namespace
}  // namespace vt
