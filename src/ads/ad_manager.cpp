/*
 * Runs the ad flow of a play session on one manager object reached through a shared instance.
 * Start settles the welcome gift, schedules the menu scene, counts the session and sets both ad
 * rotations to their first slot; the scene-loaded handler then opens the house ad over the menu.
 * Pages report through RunActions, which asks for ads ahead of time or schedules ShowAd after a
 * page-specific delay. ShowAd enforces the spacing between interstitials and moves the rotation
 * on, so it relies on the slot index, check count and last-shown time that Awake and Start set up.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <utility>

#include "ads/engagement_popups.h"
#include "ads/lc_more_games.h"
#include "ads/menu_ad_page.h"
#include "ads/social_btns_controller.h"
#include "menu/web_view_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/java/java_bridge.h"
#include "platform/net/net.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"
#include "startup/play_services_controller.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

constexpr int kMenuBuildIndex = 1;
// Shared by Invoke and CancelInvoke in RequestAd; the two must use the same name or a pending
// request could not be cancelled.
constexpr const char* kRequestAdWithDelay = "RequestAdWithDelay";

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void SetActive(const Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.get()) o->SetActive(on);
}

}  // namespace

// Returns null for a code that names no network, 0 included. ShowAd relies on that to tell a real
// network from an unusable slot, so a fallback name here would change what it reports.
const char* AdNetworkName(int code) {
  switch (code) {
    case 1:
      return "Kestrel Ads";
    case 2:
      return "Heron Exchange";
    case 3:
      return "Osprey Media";
  }
  return nullptr;
}

const char* PageTypeName(AdManager::PageType type) {
  switch (type) {
    case AdManager::PageType::Menu:
      return "Menu";
    case AdManager::PageType::LvlSelection:
      return "LvlSelection";
    case AdManager::PageType::Upgrade:
      return "Upgrade";
    case AdManager::PageType::InGame:
      return "InGame";
    case AdManager::PageType::LC:
      return "LC";
    case AdManager::PageType::LF:
      return "LF";
    case AdManager::PageType::PreLF:
      return "PreLF";
  }
  // A value outside the enum still yields text, because RunActions appends the result to a string
  // and a null pointer there would be undefined behaviour.
  return "?";
}

// The result is a path to be appended to a host. It is empty for a value outside the enum, and
// both callers test for that so that a bare host never becomes the menu ad address.
std::string CategoryDocumentPath(AdManager::GameCategory category) {
  using C = AdManager::GameCategory;
  switch (category) {
    case C::Driving:
      return "/ads2018/Driving.xml";
    case C::Simulation:
      return "/ads2018/Simulation.xml";
    case C::Action:
      return "/ads2018/Action.xml";
    case C::Racing:
      return "/ads2018/Racing.xml";
    case C::Casual:
      return "/ads2018/Casual.xml";
    case C::Tapping:
      return "/ads2018/Tapping.xml";
    case C::Match3:
      return "/ads2018/Match3.xml";
    case C::Other:
      return "/ads2018/Innovative.xml";
  }
  return {};
}

// Steps to the next slot with a non-zero code, wrapping at the end, and gives up once checkCount
// reaches 3. With {0, 0, 2}, slot -1 and count 0 it visits slots 0, 1 and 2 and stops on code 2;
// with {0, 0, 0, 2} it stops on slot 2 although that holds 0. The count is not reset here: a
// caller that leaves it at 3 or more gets a single step, whatever that slot holds.
void AdvanceRotation(const std::vector<int>& list, int& slot, int& checkCount) {
  // An empty rotation has no slot to stand on.
  if (list.empty()) {
    slot = -1;
    return;
  }
  // The cap keeps the size within int, the type of the slot it is compared with.
  const int size = static_cast<int>(std::min<size_t>(list.size(), 1u << 30));
  do {
    ++checkCount;
    ++slot;
    if (slot >= size || slot < 0) slot = 0;
  } while (list[static_cast<size_t>(slot)] == 0 && checkCount < 3);
}

// Replaces both addresses, whatever they held. A menu address set here before Awake survives it,
// since Awake fills that one only when it is empty.
void AdManager::SetConfigHost(const std::string& host) {
  AllCommonUrl = host + kCommonConfigPath;
  const std::string path = CategoryDocumentPath(Game_Category);
  MenuAdUrl = path.empty() ? std::string() : host + path;
}

void AdManager::Awake() {
  instance = this;
  ShareUrl = AdConfigSettings::Current().shareLink;
  // Backdated by one full delay so that the first interstitial is not held back: with a delay of
  // 30 this is -30, and ShowAd's test at time 0 compares 0 with -30 + 30.
  LastAdShownTime = -static_cast<double>(AdDelay);
  if (MenuAdUrl.empty()) {
    const std::string path = CategoryDocumentPath(Game_Category);
    if (!path.empty()) MenuAdUrl = std::string(kDefaultConfigHost) + path;
  }
}

void AdManager::OnEnable() {
  // The handler goes through a Ref and checks it on each call instead of capturing a raw pointer,
  // so it does not depend on the manager outliving the subscription.
  sceneLoadedId_ = SceneManager::AddSceneLoaded([self = Ref<AdManager>(this)](const SceneInfo& scene) {
    if (AdManager* ads = self.get()) ads->OnSceneLoaded(scene);
  });
}

void AdManager::OnDisable() {
  if (sceneLoadedId_) SceneManager::RemoveSceneLoaded(sceneLoadedId_);
  // Zero means not subscribed, so a second disable removes nothing.
  sceneLoadedId_ = 0;
}

void AdManager::OnDestroy() {
  // Cleared only while it still points here; another manager that has since taken the instance in
  // its own Awake keeps it.
  if (instance.get() == this) instance.reset();
}

void AdManager::Start() {
  SetActive(Loading, true);
  LoadFirstScene();
  // SessionCount keeps the number of earlier sessions while the stored value includes this one: on
  // a first launch the field is 0 and the preference becomes 1. The saturating add stops the
  // counter from wrapping at its limit.
  SessionCount = PlayerPrefs::GetInt(pref_key::SessionCount, 0);
  PlayerPrefs::SetInt(pref_key::SessionCount, SaturatingAdd(SessionCount, 1));
  gameObject()->setName("AdManager");
  SetInitialAdIndex();
}

// Can run twice in one launch: from Start, and again when the gift page closes.
void AdManager::LoadFirstScene() {
  SetActive(Loading, false);
  if (!PlayerPrefs::HasKey(pref_key::IsGotWelcomeGift)) {
    if (WelcomeGiftPage* page = WelcomeGiftPage::instance.get()) {
      Debug::Log("------Give welcome gift");
      // Written before the page opens, so the pass that follows its closing skips the gift and
      // goes on to the menu.
      PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
      // Closing the page comes back here.
      page->Open();
      if (observer.popup) observer.popup("welcome gift");
      return;
    }
    // Without a gift page the gift stays owed (the key is not written) and the
    // start goes on, so a first launch is never stuck.
    Debug::Log("AdManager: no welcome-gift page; the gift waits for a later launch");
  }
  if (IsMenuLoaded || !OwnMenuRoute) return;
  SetActive(Loading, true);
  // With the house-ad image already there the menu opens without a wait; otherwise the image gets
  // up to 8 seconds to arrive.
  OpenMenuScene(menuAdImg ? 0.f : 8.f, false);
}

void AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
  Invoke(
      [this, IsFromXml] {
        // Tested when the delay runs out, not when it is scheduled, so of several pending calls
        // only the first loads the menu.
        if (IsMenuLoaded) return;
        // Once another component has moved the game on from the start scene (the
        // splash's own hand-off, a page), loading the menu again would throw the
        // player out of wherever they are now.
        if (SceneManager::GetActiveScene().buildIndex > 0) {
          Debug::Log("AdManager: the game has left the start scene; the menu is not opened again");
          return;
        }
        Debug::Log(std::string("AdManager: opening the menu scene") + (IsFromXml ? " (house-ad image ready)" : ""));
        IsMenuLoaded = true;
        SceneManager::LoadScene(kMenuBuildIndex);
      },
      std::max(0.f, waitTime));
}

void AdManager::OnSceneLoaded(const SceneInfo& scene) {
  if (scene.buildIndex != kMenuBuildIndex) return;
  SetActive(Loading, false);
  if (AdInPages[0] == 1 && menuAdImg && !IsMenuAdOpened) {
    if (MenuAdPage* page = MenuAdPage::instance.get()) {
      page->Open();
      // Set only once a page has really opened, so a menu load that finds no page leaves the ad to
      // a later one.
      IsMenuAdOpened = true;
      if (observer.popup) observer.popup("menu house ad");
    } else {
      Debug::Log("AdManager: the menu house ad has no page to open in");
    }
  }
}

void AdManager::SetInitialAdIndex() {
  Debug::Log("---- SetInitialAdIndex");
  // Standing before the first slot makes the first advance land on slot 0, or on the next non-zero
  // one. Each count must be zeroed before its advance to allow the full three tries.
  AdIndexAtRAdsList = -1;
  AdIndexAtVideoRAdsList = -1;
  RotationAdCheckCount = 0;
  setNextInterstitialAdIndex();
  RotationVideoAdCheckCount = 0;
  setNextVideoAdIndex();
}

void AdManager::setNextInterstitialAdIndex() {
  AdvanceRotation(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

void AdManager::setNextVideoAdIndex() {
  AdvanceRotation(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
  Debug::Log(std::string("----- RunActions pageType=") + PageTypeName(CurrentPage) + " level " + std::to_string(LvlNo) +
             " score " + std::to_string(score));
  // Entry n is switched on by holding n + 1: entry 1 must be 2, entry 5 must be 6, and any other
  // value turns that placement off. Menu requests ahead for level selection and upgrade (entries 1
  // and 2), InGame for LC, PreLF and LF (entries 3, 4 and 5).
  const auto& s = AdInPages;
  switch (CurrentPage) {
    case PageType::Menu:
      if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->CheckAutoSignIn();
      if (s[1] == 2 || s[2] == 3) RequestAd();
      RequestRewardVideo();
      break;
    case PageType::LvlSelection:
      RequestRewardVideo();
      if (s[1] == 2) ShowAdLater(LsAdDelay, CurrentPage);
      break;
    case PageType::Upgrade:
      RequestRewardVideo();
      if (s[2] == 3) ShowAdLater(UpgradeAdDelay, CurrentPage);
      break;
    case PageType::InGame:
      RequestRewardVideo();
      if (s[3] == 4 || s[4] == 5 || s[5] == 6) RequestAd();
      break;
    case PageType::LC:
      CheckAndDisplayPopUp(LvlNo);
      if (s[3] == 4) ShowAdLater(LcAdDelay, CurrentPage);
      UnlockAchievements(LvlNo);
      if (score > 0) SubmitScore(score);
      break;
    case PageType::LF:
      if (s[5] == 6) ShowAdLater(LfAdDelay, CurrentPage);
      break;
    case PageType::PreLF:
      if (s[4] == 5) ShowAdLater(PreLfAdDelay, CurrentPage);
      break;
  }
}

void AdManager::ShowAdLater(float delay, PageType page) {
  // Several may be pending at once; each runs its own spacing check.
  Invoke(
      [this, page] {
        // Set just around the call so the observer learns which page asked; a ShowAd called
        // directly reports no page.
        showFor_ = page;
        ShowAd();
        showFor_.reset();
      },
      std::max(0.f, delay));
}

void AdManager::RequestAd() {
  if (!isWifi_OR_Data_Availble()) return;
  // Drops the request still waiting, so repeated calls leave at most one pending. Offline calls
  // return earlier and leave it in place.
  CancelInvoke(kRequestAdWithDelay);
  const double due = LastAdShownTime + AdDelay;
  const double now = Time::time();
  // Waits half of the remaining spacing, so the request goes out before the ad is due. Last shown
  // at 100 with a delay of 60 and now 120: due at 160, 40 left, request at 140.
  if (now < due)
    Invoke([this] { RequestAdWithDelay(); }, static_cast<float>((due - now) * 0.5), kRequestAdWithDelay);
  else
    RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() { Debug::Log("------------ RequestAdWithDelay"); }

void AdManager::RequestRewardVideo() {}

void AdManager::ShowAd() {
  Debug::Log("------------ Show Ad ----------- AdIndexAtRAdsList=" + std::to_string(AdIndexAtRAdsList));
  const double now = Time::time();
  const bool valid = AdIndexAtRAdsList >= 0 && static_cast<size_t>(AdIndexAtRAdsList) < RotationAdsList.size();
  // A refusal leaves the slot and the last-shown time alone, so the same slot is tried next time.
  // When both conditions fail, the missing slot is what gets reported.
  if (!valid || now < LastAdShownTime + AdDelay) {
    Debug::LogWarning("------- Wait for addelay or Ads Not Activated");
    if (observer.interstitial) observer.interstitial(showFor_, valid ? kRefusedBySpacing : kNoSlot);
    return;
  }
  const int code = RotationAdsList[static_cast<size_t>(AdIndexAtRAdsList)];
  const char* network = AdNetworkName(code);
  if (network)
    Debug::Log("------------ Interstitial shown: network " + std::to_string(code) + " (" + network + ")");
  else
    Debug::LogWarning("----------- Ads Not Activated");
  if (observer.interstitial) observer.interstitial(showFor_, network ? code : 0);
  // A code that names no network still counts as shown.
  LastAdShownTime = now;
  // Must come before the advance: with the old count still standing, the search for a non-zero
  // slot would be cut short.
  RotationAdCheckCount = 0;
  setNextInterstitialAdIndex();
}

// Schedules at most one pop-up, rating before sharing: a level in both lists gets the sharing one
// only once the player has rated. True means a pop-up is scheduled, not yet open.
bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
  const bool online = isWifi_OR_Data_Availble();
  if (online && Contains(RatingPopInLevels, LvlNo) && PlayerPrefs::GetString(pref_key::IsRated, "false") == "false") {
    Invoke(
        [this] {
          ShowRatePopUp();
          if (observer.popup) observer.popup("rate");
        },
        PopUpDelayTime);
    return true;
  }
  if (online && Contains(SharingPopInLevels, LvlNo) &&
      PlayerPrefs::GetString(pref_key::IsFBShared, "false") == "false") {
    Invoke(
        [this] {
          ShowSharePopUp();
          if (observer.popup) observer.popup("share");
        },
        PopUpDelayTime);
    return true;
  }
  return false;
}

bool AdManager::isWifi_OR_Data_Availble() const {
  const Reachability r = Net::internetReachability();
  return r == Reachability::ViaCarrierDataNetwork || r == Reachability::ViaLocalAreaNetwork;
}

// Without a services controller the score is dropped, not queued; the three methods below behave
// likewise.
void AdManager::SubmitScore(int score) {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->SubmitScoreToLB(score);
}

void AdManager::UnlockAchievements(int LvlNo) {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->Check_UnlockAchievement(LvlNo);
}

void AdManager::ShowLeaderBoards() {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->ShowLeaderBoards();
}

void AdManager::ShowAchievements() {
  if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->ShowAchievements();
}

void AdManager::ShowRatePopUp() {
  if (RatePage* page = RatePage::instance.get()) page->Open();
}

void AdManager::ShowSharePopUp() {
  if (SharePage* page = SharePage::instance.get()) page->Open();
}

void AdManager::ShareIT() {
  JavaClass(WebViewController::kPluginClass).CallStatic("shareIt", static_cast<int>(RewardDescType::Sharing));
}

void AdManager::ShowSocialBtns() {
  if (SocialBtnsController* c = SocialBtnsController::instance.get()) c->Open();
}

void AdManager::HideSocialBtns() {
  if (SocialBtnsController* c = SocialBtnsController::instance.get()) c->Close();
}

void AdManager::ShowLCMoreGames() {
  if (LCMoreGames* box = LCMoreGames::instance.get()) box->Open();
}

void AdManager::HideLCMoreGames() {
  if (LCMoreGames* box = LCMoreGames::instance.get()) box->Close();
}

void AdManager::ShowToast(const std::string& msg) { WebViewController::ShowToastMsg(msg); }

// The more-games web view, through the web-view bridge of the scene.
void AdManager::ShowMoreGames() {
  if (WebViewController* web = WebViewController::instance.get())
    web->ShowMoreGames();
  else
    Debug::Log("AdManager.ShowMoreGames: no web-view bridge in this scene");
}

void AdManager::GoToPush() { SceneManager::LoadScene("PushController"); }

}  // namespace vt
