/*
 * Feeds arbitrary bytes to the readers of the ad settings, category, more-apps, ownership and
 * notification texts and aborts through Require when a result breaks a rule. A refused document is
 * a normal outcome; only a broken promise about the result counts as a fault. Each entry point
 * keeps a QuietEngine alive while it runs, so the readers can log without filling stderr.
 * Addresses from the ad settings and the more-apps list go on to CheckOpenable, and ownership and
 * notification data are written out and read again.
 */
#include <cmath>
#include <string>

#include "ads/ad_manager.h"
#include "ads/config_document.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_entries.h"
#include "platform/net/url_opener.h"
#include "platform/net/url_rules.h"
#include "startup/more_app_object.h"
#include "startup/notification_data.h"
#include "state/garage_records.h"

namespace vt::fuzz {

namespace {

// Both ends belong to the range; NaN and the infinities fail.
bool Delay(float v) { return std::isfinite(v) && v >= 0 && v <= kMaxPageAdDelay; }

// A slot of a rotation the ad manager may stand on: none for an empty list,
// else one inside it.
bool SlotFits(int slot, const std::vector<int>& list) {
  // A list of three allows slots 0 to 2, an empty one only -1. The sign is tested before the cast,
  // which would turn a negative slot into a huge number.
  return list.empty() ? slot == -1 : slot >= 0 && static_cast<size_t>(slot) < list.size();
}

// Whatever address a document hands the opener, what the opener accepts is a
// web address without control characters, spaces or shell characters.
void CheckOpenable(const std::string& url) {
  const net::OpenCheck check = net::CheckOpenableUrl(url, "https://play.google.com/store/");
  if (!check.ok) return;
  // The rules are held against the address the check returned, not against the text handed in.
  const std::string scheme = net::UrlScheme(check.address);
  Require(scheme == "http" || scheme == "https", "the opener takes web addresses only");
  for (char c : check.address) Require(net::OpenableUrlChar(c), "an opened address holds only address characters");
}

}  // namespace

void CommonDocument(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  // An ad manager past its start, which puts both rotations on their first slot.
  AdManager ads;
  ads.SetInitialAdIndex();
  // Known values planted before the reading, so the checks below can tell what was left alone from
  // what was emptied.
  ads.RateDesc = "kept";
  ads.RatingPopInLevels = {3};
  const CommonReadResult r = ApplyCommonDocument(std::string_view(reinterpret_cast<const char*>(data), size), ads);
  // Three outcomes: unparsed text leaves both planted values, a wrong root empties the level list
  // but keeps the description, and a good root may change both.
  if (!r.parsed) {
    Require(ads.RateDesc == "kept" && ads.RatingPopInLevels.size() == 1,
            "a document that does not parse reads nothing");
    return;
  }
  Require(ads.RatingPopInLevels.empty(), "a parsed document empties the level lists");
  if (!r.rootOk) {
    Require(ads.RateDesc == "kept" && !r.complete, "a wrong root reads nothing but the emptied lists");
    return;
  }
  // Stopping halfway is allowed, so every check from here on has to hold for a partly read
  // document too.
  Require(r.complete == r.stoppedAt.empty(), "a reading stops at a named row or completes");
  Require(ads.AdDelay >= 0 && ads.AdDelay <= kMaxAdSpacing, "spacing in range");
  Require(ads.LastAdShownTime >= -kMaxAdSpacing && ads.LastAdShownTime <= 0, "the next show is never put off");
  Require(Delay(ads.LcAdDelay) && Delay(ads.LfAdDelay) && Delay(ads.PreLfAdDelay) && Delay(ads.LsAdDelay) &&
              Delay(ads.UpgradeAdDelay),
          "page delays in range");
  Require(ads.MgImgLinkList.size() <= 10, "at most ten more-games pictures");
  Require(ads.MgLinkToList.size() <= ads.MgImgLinkList.size(), "no more links than pictures");
  Require(ads.MgImgList.size() == ads.MgImgLinkList.size(), "one picture slot per picture address");
  // The rotations stay walkable whatever the lists hold.
  for (int i = 0; i < 8; ++i) {
    Require(SlotFits(ads.AdIndexAtRAdsList, ads.RotationAdsList), "interstitial slot inside its rotation");
    Require(SlotFits(ads.AdIndexAtVideoRAdsList, ads.RotationVideoAdsList), "video slot inside its rotation");
    // Zeroed each round, so a step does not depend on what the steps before it counted.
    ads.RotationAdCheckCount = 0;
    ads.setNextInterstitialAdIndex();
    ads.RotationVideoAdCheckCount = 0;
    ads.setNextVideoAdIndex();
  }
  CheckOpenable(ads.ShareUrl);
  for (const std::string& link : ads.MgLinkToList) CheckOpenable(link);
}

void CategoryDocument(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  const CategoryReadResult r = ReadCategoryDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  // Reads as an implication: a good root requires a parsed document, while a parsed one may still
  // have a wrong root.
  Require(r.parsed || !r.rootOk, "a root only in a parsed document");
}

void MoreAppsList(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  const std::vector<MoreAppObject> apps = ParseMoreApps(Text(data, size));
  Require(apps.size() <= 500, "more-apps list bounded");
  for (const MoreAppObject& app : apps) {
    Require(app.info.empty() && app.status.empty(), "info and status are not read");
    CheckOpenable(app.url);
  }
}

void OwnershipDocument(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  const std::string text = Text(data, size);
  ListDataStore flags;
  // Starts from six buses with the first one owned; a document may lengthen these lists but not
  // shorten them.
  flags.bus.assign(6, false);
  flags.bus[0] = true;
  flags.steeringWheel.assign(4, false);
  flags.pedal.assign(4, false);
  const bool whole = flags.FromJsonOverwrite(text);
  Require(flags.bus.size() >= 6 && flags.steeringWheel.size() >= 4 && flags.pedal.size() >= 4,
          "a document never takes items away");
  if (text.empty()) Require(whole && flags.bus[0] && flags.bus.size() == 6, "an empty text changes nothing");
  // What the garage writes back reads the same.
  ListDataStore again;
  // Reads into a fresh store, so a field lost in writing cannot be hidden by a value already
  // there.
  Require(again.FromJsonOverwrite(flags.ToJson()) && again == flags, "the ownership document reads back");
}

void NotificationList(const uint8_t* data, size_t size) {
  QuietEngine quiet;
  const NotificationData list = NotificationData::FromText(Text(data, size));
  // The comparison is with the first reading, not the raw input, since arbitrary bytes need not
  // survive being read.
  const NotificationData again = NotificationData::FromText(list.ToText());
  Require(again.notificationID == list.notificationID, "the notification list reads back");
}

}  // namespace vt::fuzz
