/*
 * Runs the start-up downloads as coroutines that write into the ad manager. Start launches two
 * independent chains: the common document, which leads on to the more-games images, and the
 * category document, which leads on to push set-up and the house-ad image. Addresses are tested
 * for https before a request is made. After a wait the ad manager is looked up again, because it
 * may have been destroyed while the coroutine was suspended. A failed download is logged and ends
 * its own chain, except that a missing more-games image just leaves its slot and the chain goes
 * on.
 */
#include "ads/xml_reader.h"

#include "ads/ad_manager.h"
#include "ads/config_document.h"
#include "ads/engagement_popups.h"
#include "ads/lc_more_games.h"
#include "ads/menu_ad_page.h"
#include "menu/web_view_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/net/net.h"
#include "platform/net/url_rules.h"
#include "platform/prefs/player_prefs.h"
#include "startup/notification_controller.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

constexpr const char* kNoInternet = "No Internet Connection to get XML data";

// The configuration and its pictures come over https only, whatever plain
// downloads the network's settings allow.
bool IsHttps(const std::string& url, const std::string& what) {
  if (net::UrlScheme(url) == "https") return true;
  Debug::LogWarning("Configuration: the " + what + " address is not https (" + net::LoggableUrl(url) +
                    "); not downloaded");
  return false;
}

}  // namespace

// Neither coroutine waits for the other, so code in one must not count on the other document
// having arrived.
void XMLReader::Start() {
  StartCoroutine(LoadAllCommonXML(), "LoadAllCommonXML");
  StartCoroutine(LoadMenuAdXML(), "LoadMenuAdXML");
}

Coroutine XMLReader::LoadAllCommonXML() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!ads->isWifi_OR_Data_Availble()) {
    Debug::Log(kNoInternet);
    co_return;
  }
  if (!IsHttps(ads->AllCommonUrl, "common document")) co_return;
  DownloadHandle h = Net::GetText(ads->AllCommonUrl);
  co_await WaitDownload(h);
  // The pointer taken before the wait may be stale by now; this lookup replaces it before anything
  // is written.
  ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!h.result().ok) {
    Debug::LogWarning("Configuration: the common document did not download (" + h.result().error + ")");
    co_return;
  }
  const CommonReadResult read = ApplyCommonDocument(h.result().text, *ads);
  if (read.complete) Debug::Log("Configuration: the common document is applied");
  // The push identifiers belong to the notifications, when the document named them.
  if (NotificationController* nc = NotificationController::instance.get(); nc && !ads->PushAppId.empty()) {
    nc->pushAppId = ads->PushAppId;
    nc->pushProjectId = ads->PushProjectId;
  }
  // The image chain can start only here, because the document just applied is what fills the lists
  // it walks.
  if (read.moregamesFound) StartCoroutine(DownloadImages(), "DownloadImg");
}

Coroutine XMLReader::LoadMenuAdXML() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!ads->isWifi_OR_Data_Availble()) {
    Debug::Log(kNoInternet);
    co_return;
  }
  // An empty address ends quietly; testing it first keeps IsHttps from logging a warning for it.
  if (ads->MenuAdUrl.empty() || !IsHttps(ads->MenuAdUrl, "category document")) co_return;
  DownloadHandle h = Net::GetText(ads->MenuAdUrl);
  co_await WaitDownload(h);
  ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!h.result().ok) {
    Debug::LogWarning("Configuration: the category document did not download (" + h.result().error + ")");
    co_return;
  }
  const CategoryReadResult read = ReadCategoryDocument(h.result().text);
  // Set after any finished download, whether or not the text parsed. A failed download has
  // returned above and leaves the flag and the push set-up untouched.
  HasMenuAdNode = read.rootOk;
  if (!read.parsed) {
    Debug::LogWarning("Configuration: the category document does not parse");
    // The push set-up runs here and again below, as the document's handling always calls it.
    if (NotificationController* nc = NotificationController::instance.get())
      nc->InitPush(static_cast<int>(ads->Game_Category));
  } else if (!read.rootOk) {
    Debug::LogWarning("Configuration: the category document has no \"games\" root");
  }
  // Reached for an unparsed document too, so the house-ad image is still fetched when the ad
  // manager already holds a link for it.
  ReadMenuAdXmlData();
}

void XMLReader::ReadMenuAdXmlData() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  if (WebViewController* web = WebViewController::instance.get()) web->LoadDummyUrls();
  if (!ads->MenuAdImgLink.empty()) StartCoroutine(LoadMenuAd(), "LoadMenuAd");
  if (NotificationController* nc = NotificationController::instance.get())
    nc->InitPush(static_cast<int>(ads->Game_Category));
}

// Compares with every other slot but accepts only one whose picture is there. With links A, B, A,
// slot 0 finds nothing, as slot 2 has no picture yet, and is downloaded; slot 2 then finds slot 0
// and returns 0.
int XMLReader::IsFoundMGLink(int Index) const {
  const AdManager* ads = AdManager::instance.get();
  if (!ads || Index < 0 || static_cast<size_t>(Index) >= ads->MgImgLinkList.size()) return -1;
  for (size_t j = 0; j < ads->MgImgLinkList.size() && j < ads->MgImgList.size(); ++j)
    if (static_cast<int>(j) != Index && ads->MgImgList[j] && ads->MgImgLinkList[j] == ads->MgImgLinkList[Index])
      return static_cast<int>(j);
  return -1;
}

Coroutine XMLReader::DownloadImages() {
  // One image at a time, in order; the number of link entries bounds the chain.
  for (int index = 0;; index = NextMGIndex) {
    AdManager* ads = AdManager::instance.get();
    // The list is measured afresh on each round, since a wait may lie between two rounds. Leaving
    // here skips the building of the box below.
    if (!ads || static_cast<size_t>(index) >= ads->MgImgLinkList.size()) co_return;
    const int found = IsFoundMGLink(index);
    // Moved on before the download starts, so during the wait it already names the slot after the
    // one being fetched.
    NextMGIndex = index + 1;
    if (found >= 0) {
      // An address seen before costs no second download; both slots show the same picture.
      ads->MgImgList[index] = ads->MgImgList[found];
    } else if (IsHttps(ads->MgImgLinkList[index], "more-games image " + std::to_string(index + 1))) {
      DownloadHandle h = Net::GetImage(ads->MgImgLinkList[index]);
      co_await WaitDownload(h);
      ads = AdManager::instance.get();
      // The image list may have changed during the wait, so the index is tested again before the
      // picture is stored.
      if (!ads || static_cast<size_t>(index) >= ads->MgImgList.size()) co_return;
      // A body that is not a picture, or too large a one, leaves the slot empty.
      if (h.result().ok)
        ads->MgImgList[index] = h.result().picture;
      else
        Debug::LogWarning("Configuration: more-games image " + std::to_string(index + 1) + " not loaded (" +
                          h.result().error + ")");
    }
    if (static_cast<size_t>(NextMGIndex) >= ads->MgLinkToList.size()) break;
  }
  // The box is built once, when no image is left to start.
  AdManager* ads = AdManager::instance.get();
  LCMoreGames* box = LCMoreGames::instance.get();
  // With six images the chain leaves NextMGIndex at 6 after slot 5, which meets this test.
  // IsCreatedMGList keeps a box that is already built from being built again.
  if (ads && box && !box->IsCreatedMGList && static_cast<size_t>(NextMGIndex) >= ads->MgImgList.size())
    box->CreateMGList(static_cast<int>(ads->MgImgList.size()));
}

Coroutine XMLReader::LoadMenuAd() {
  AdManager* ads = AdManager::instance.get();
  if (!ads || !IsHttps(ads->MenuAdImgLink, "house-ad image")) co_return;
  DownloadHandle h = Net::GetImage(ads->MenuAdImgLink);
  co_await WaitDownload(h);
  ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!h.result().ok) {
    Debug::Log("menuAd not loaded=" + h.result().error);
    co_return;
  }
  ads->menuAdImg = h.result().picture;
  // A page that exists already must be told to take the new picture, as it may have been set up
  // before the picture came.
  if (MenuAdPage* page = MenuAdPage::instance.get()) page->SetMenuAdTexture();
  const WelcomeGiftPage* gift = WelcomeGiftPage::instance.get();
  // An unclaimed gift holds the menu back: the preference reads "false" until it is recorded as
  // got, and a gift on screen blocks the opening even when it reads "true".
  const bool giftShowing = gift && gift->IsShowing();
  // The menu opens as soon as the house-ad image is ready, instead of after the fallback wait.
  if (!giftShowing && PlayerPrefs::GetString(pref_key::IsGotWelcomeGift, "false") == "true")
    ads->OpenMenuScene(0, true);
}

}  // namespace vt
