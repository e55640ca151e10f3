/*
 * Drives the ad manager through game time and reads what it did from the log, the scene loads and
 * its own fields. Most interstitial tests start from a manager past its start-up, set the delays
 * and rotation by hand, ask for shows and turn the captured log lines into a list of codes. Times
 * are chosen just before and just after a limit, so that both sides of it are checked. The
 * remaining tests cover the welcome gift, the menu route, the configuration addresses and the
 * reward video callback.
 */
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class AdManagerTest : public test::EngineFixture {
 protected:
  AdManagerTest() : prefs_(engine().AddSubsystem<PrefStore>()), net_(Network::Of(engine())) {
    // Preloading requests nothing without a network, so the tests start with one and switch it off
    // where that matters.
    net_.settings().reachable = true;
    SceneManager::AddToBuildList("Splash", [] {});
    // Counts the menu loads, which shows whether the ad manager opened the menu itself.
    SceneManager::AddToBuildList("Menu", [this] { ++menuLoads_; });
  }

  // An ad manager that has passed its start-up, on a later launch.
  AdManager* Started() {
    // Set before the component exists, so that start-up finds the welcome gift already given.
    PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    GameObject* obj = GameObject::Create("ads");
    GameObject::DontDestroyOnLoad(obj);
    auto* ads = obj->AddComponent<AdManager>();
    // One frame lets the start-up run before a test changes any field.
    Frames(1);
    return ads;
  }

  // What each show wrote: the network code, or 0 for "Ads Not Activated", or -1 for a refusal.
  static std::vector<int> Shows(const LogCapture& log) {
    // Lines of other kinds are passed over, so the codes stay in the order of the shows. A single
    // digit is read after the text: network 3 gives 3, but a two-digit code would lose its second
    // digit.
    std::vector<int> out;
    for (const std::string& line : log.lines()) {
      const std::string shown = "Interstitial shown: network ";
      if (auto at = line.find(shown); at != std::string::npos)
        out.push_back(line[at + shown.size()] - '0');
      else if (line.find("----------- Ads Not Activated") != std::string::npos)
        out.push_back(0);
      else if (line.find("Wait for addelay") != std::string::npos)
        out.push_back(-1);
    }
    return out;
  }

  PrefStore& prefs_;
  Network& net_;
  int menuLoads_ = 0;
};

TEST_F(AdManagerTest, PageTypesKeepTheirValuesAndNames) {
  using P = AdManager::PageType;
  const std::vector<std::pair<P, const char*>> types = {{P::Menu, "Menu"},       {P::LvlSelection, "LvlSelection"},
                                                        {P::Upgrade, "Upgrade"}, {P::InGame, "InGame"},
                                                        {P::LC, "LC"},           {P::LF, "LF"},
                                                        {P::PreLF, "PreLF"}};
  // The position in the list is the expected number, so moving or inserting an enumerator fails
  // here.
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(static_cast<int>(types[i].first), static_cast<int>(i));
    EXPECT_STREQ(PageTypeName(types[i].first), types[i].second);
  }
  EXPECT_EQ(CategoryDocumentPath(AdManager::GameCategory::Other), "/ads2018/Innovative.xml");
  // 8 stands for no category with a document, and the path is then empty rather than a fallback.
  EXPECT_EQ(CategoryDocumentPath(static_cast<AdManager::GameCategory>(8)), "");
}

TEST_F(AdManagerTest, RotationSkipsEmptySlotsInAtMostThreeSteps) {
  struct Case {
    std::vector<int> rotation;
    int startSlot;
    std::vector<int> shows;  // codes of five shows in a row (0: not activated, -1: refused)
  };
  // In {0, 0, 0, 2} the search gives up on empty slot 2, so the first show finds nothing. The next
  // step reaches slot 3 and shows network 2; from there three steps pass slots 0 and 1 and end on
  // slot 2 again, hence 0, 2, 0, 2, 0. In {0, 0, 2} three steps lead back to the same filled slot.
  // An empty list has slot -1 and refuses each show.
  const std::vector<Case> cases = {
      {{1, 2, 3}, 0, {1, 2, 3, 1, 2}}, {{0, 0, 2}, 2, {2, 2, 2, 2, 2}}, {{0, 0, 0, 2}, 2, {0, 2, 0, 2, 0}},
      {{0, 0, 0}, 2, {0, 0, 0, 0, 0}}, {{7, -1}, 0, {0, 0, 0, 0, 0}},   {{}, -1, {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rotation));
    AdManager* ads = Started();
    ads->RotationAdsList = c.rotation;
    // Without spacing, a refusal in the results can only come from the empty list.
    ads->AdDelay = 0;
    ads->SetInitialAdIndex();
    EXPECT_EQ(ads->AdIndexAtRAdsList, c.startSlot);
    LogCapture log;
    for (int i = 0; i < 5; ++i) ads->ShowAd();
    EXPECT_EQ(Shows(log), c.shows);
  }
}

TEST_F(AdManagerTest, SpacingRefusesAnInterstitialUntilAdDelayHasPassed) {
  struct Case {
    int adDelay;
    float secondAfter;  // seconds after the first show
    bool secondShown;
  };
  const std::vector<Case> cases = {{90, 70, false}, {90, 91, true}, {0, 0.1f, true}, {30, 29, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.adDelay) + " / " + std::to_string(c.secondAfter));
    AdManager* ads = Started();
    ads->AdDelay = c.adDelay;
    // With a delay of 90 the last show counts as having been at -90, so at time 0 the full wait is
    // already over.
    ads->LastAdShownTime = -c.adDelay;
    LogCapture log;
    ads->ShowAd();  // allowed at once after creation
    // Remembered because a refused show must not move the rotation; otherwise a network would lose
    // its turn.
    const int slot = ads->AdIndexAtRAdsList;
    Seconds(c.secondAfter);
    ads->ShowAd();
    EXPECT_EQ(Shows(log), (std::vector<int>{1, c.secondShown ? 2 : -1}));
    if (!c.secondShown) {
      EXPECT_EQ(ads->AdIndexAtRAdsList, slot);
    }
  }
}

TEST_F(AdManagerTest, PagesGetTheirInterstitialsAfterTheirDelaysWhenSwitchedOn) {
  AdManager* ads = Started();
  ads->AdDelay = 0;
  ads->LcAdDelay = 2;
  ads->LfAdDelay = 1;
  ads->PreLfAdDelay = 0.5f;
  LogCapture log;
  // Default switches: the revive offer has none, the level fail page has one.
  ads->RunActions(AdManager::PageType::PreLF, 3, 0);
  ads->RunActions(AdManager::PageType::LF, 3, 0);
  // The revive offer's delay of 0.5 has passed and the fail page's delay of 1 has not, so an empty
  // list shows that the first is switched off and the second still waits.
  Seconds(0.9f);
  EXPECT_TRUE(Shows(log).empty());
  Seconds(0.2f);
  EXPECT_EQ(Shows(log), std::vector<int>{1});
  ads->RunActions(AdManager::PageType::LC, 3, 0);
  Seconds(1.9f);
  EXPECT_EQ(Shows(log), std::vector<int>{1});
  // 1.9 and 0.2 seconds make 2.1, just past the level complete delay of 2.
  Seconds(0.2f);
  EXPECT_EQ(Shows(log), (std::vector<int>{1, 2}));
  // Switched on, the revive offer gets its own.
  ads->AdInPages[4] = 5;
  ads->RunActions(AdManager::PageType::PreLF, 3, 0);
  Seconds(0.6f);
  EXPECT_EQ(Shows(log), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(log.Contains("----- RunActions pageType=PreLF"));
}

TEST_F(AdManagerTest, PreloadWaitsHalfWayToTheNextAllowedInterstitial) {
  AdManager* ads = Started();
  ads->AdDelay = 90;
  ads->LastAdShownTime = -90;
  ads->ShowAd();  // now the next is allowed 90 s later
  Seconds(60);    // 30 s before it
  LogCapture log;
  ads->RunActions(AdManager::PageType::InGame, 1, 0);
  // Half of the remaining 30 seconds is 15: nothing may be requested at 14.9, and one request must
  // be there at 15.1.
  Seconds(14.9f);
  EXPECT_FALSE(log.Contains("RequestAdWithDelay"));
  Seconds(0.2f);
  EXPECT_EQ(log.Count("RequestAdWithDelay"), 1);
  // Without a network nothing is requested.
  net_.settings().reachable = false;
  ads->RunActions(AdManager::PageType::InGame, 1, 0);
  Seconds(30);
  EXPECT_EQ(log.Count("RequestAdWithDelay"), 1);
}

TEST_F(AdManagerTest, WithoutAGiftPageTheGiftStaysOwedAndTheSplashKeepsTheMenuRoute) {
  LogCapture log;
  // Built by hand, because the fixture's helper marks the gift as already given.
  GameObject* obj = GameObject::Create("ads");
  // Keeps the ad manager alive through the menu load further down.
  GameObject::DontDestroyOnLoad(obj);
  auto* ads = obj->AddComponent<AdManager>();
  Frames(1);
  EXPECT_FALSE(PlayerPrefs::HasKey(pref_key::IsGotWelcomeGift));
  EXPECT_FALSE(log.Contains("------Give welcome gift"));
  Seconds(9);
  // Nine seconds pass without the ad manager opening the menu, since it has no route of its own by
  // default.
  EXPECT_EQ(menuLoads_, 0);
  // With its own route, a menu another component already opened is not opened again.
  ads->OwnMenuRoute = true;
  SceneManager::LoadSceneImmediately("Menu");
  ads->LoadFirstScene();
  Seconds(9);
  // The one load is the direct one above; the ad manager's own route added none.
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_TRUE(log.Contains("the menu is not opened again"));
}

TEST_F(AdManagerTest, RegistersWhileAlive) {
  GameObject* obj = GameObject::Create("AdManager");
  auto* ads = obj->AddComponent<AdManager>();
  EXPECT_EQ(AdManager::instance.get(), ads);
  EXPECT_DOUBLE_EQ(ads->LastAdShownTime, -90.0);
  EXPECT_EQ(ads->MenuAdUrl, std::string(kDefaultConfigHost) + "/ads2018/Racing.xml");
  ads->Game_Category = AdManager::GameCategory::Other;
  // Setting the host builds both addresses again, and the menu address takes the category chosen
  // just before.
  ads->SetConfigHost("https://127.0.0.1:8443");
  EXPECT_EQ(ads->MenuAdUrl, "https://127.0.0.1:8443/ads2018/Innovative.xml");
  EXPECT_EQ(ads->AllCommonUrl, "https://127.0.0.1:8443/ads2018/allcomman.xml");
  GameObject::Destroy(obj);
  // The instance is checked after a frame, which gives the destroyed object time to go.
  Frames(1);
  EXPECT_EQ(AdManager::instance.get(), nullptr);
}

TEST_F(AdManagerTest, VideoEndReachesTheLatestCallbackOnce) {
  auto* ads = GameObject::Create("AdManager")->AddComponent<AdManager>();
  std::vector<std::string> calls;
  ads->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("first ") + (r ? "true" : "false")); });
  ads->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("second ") + (r ? "true" : "false")); });
  // The second request replaced the first, and this end uses it up, so the end with true on the
  // next line reaches nobody.
  ads->VideoWatchedSuccessfully(false);
  ads->VideoWatchedSuccessfully(true);
  EXPECT_EQ(calls, std::vector<std::string>{"second false"});
  // A callback that asks for another video keeps the new one waiting.
  ads->ShowRewardVideoWithCallback([&](bool) {
    ads->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("again ") + (r ? "true" : "false")); });
  });
  ads->VideoWatchedSuccessfully(true);
  ads->VideoWatchedSuccessfully(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"second false", "again true"}));
}

}  // namespace
}  // namespace vt
