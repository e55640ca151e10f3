/*
 * Feeds configuration documents to the reader and checks which values reach the ad manager. Most
 * documents are built from a map of rows, in which one row is replaced or removed, and are applied
 * to an ad manager whose fields carry recognisable old values. The reader works through the rows
 * in a fixed order and stops at the first bad one, so a field shows either the document's value or
 * the old mark. Further tests cover optional elements, truncated and very large documents, and the
 * root check for category documents.
 */
#include "ads/config_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "ads/ad_manager.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using ConfigDocumentTest = test::EngineFixture;

// Reads in binary so the bytes arrive unchanged. A file that cannot be opened gives an empty text
// instead of an error.
std::string ReadAsset(const std::string& rel) {
  std::ifstream in(std::string(VT_ASSETS_DIR) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A common document built from rows; an absent value leaves its attribute out,
// an element without attributes is left out.
using Rows = std::map<std::string, std::optional<std::string>>;

// Each value differs from the marks and defaults it is compared with, so an applied row can be
// told from a kept one.
Rows ValidRows() {
  return {{"AdType/RotationType", "2_0_3"}, {"AdType/RotationRewardType", "3_1"},
          {"Desc/RateDesc", "rate us"},     {"Desc/ShareDesc", "share us"},
          {"Addelay/lcaddelay", "1.5"},     {"Addelay/lfaddelay", "2"},
          {"Addelay/prelfdelay", "0.25"},   {"Addelay/upldelay", "3"},
          {"Addelay/Addelay", "30"},        {"shareLink/urlFB", "https://share.example/x"},
          {"AdIn/pages", "1_2_3_4_5_6"}};
}

// The map is sorted by key, so AdIn comes first in the text although it is read last; the reader
// must find elements by name, not by position. Values go in unescaped, which one test uses to add
// attributes.
std::string Document(const Rows& rows, const std::string& extra = {}) {
  std::map<std::string, std::string> elements;
  std::vector<std::string> order;
  for (const auto& [key, value] : rows) {
    const std::string el = key.substr(0, key.find('/'));
    if (!elements.count(el)) order.push_back(el);
    // Creates the entry even for an absent value, so an element that ends up without attributes is
    // known here and dropped when the text is put together.
    std::string& attrs = elements[el];
    if (value) attrs += " " + key.substr(key.find('/') + 1) + "=\"" + *value + "\"";
  }
  std::string doc = "<GameData>";
  for (const auto& el : order)
    if (!elements[el].empty()) doc += "<" + el + elements[el] + "/>";
  return doc + extra + "</GameData>";
}

// A fresh ad manager's values, with marks that show which rows were applied.
struct Fresh {
  AdManager ads;
  Fresh() {
    ads.RatingPopInLevels = {3};
    ads.SharingPopInLevels = {4};
    ads.RateDesc = "old rate";
    ads.ShareDesc = "old share";
    // No valid row holds 9, so a 9 left in a delay means its row was not applied.
    ads.LcAdDelay = ads.LfAdDelay = ads.PreLfAdDelay = ads.LsAdDelay = ads.UpgradeAdDelay = 9;
    ads.ShareUrl = "old url";
  }
};

TEST_F(ConfigDocumentTest, TheSampleDocumentsReadWhole) {
  Fresh f;
  const CommonReadResult r = ApplyCommonDocument(ReadAsset("config/allcomman.xml"), f.ads);
  EXPECT_TRUE(r.complete) << r.stoppedAt;
  // Level lists are emptied by the reading even though the sample fills neither.
  EXPECT_TRUE(f.ads.RatingPopInLevels.empty());
  EXPECT_TRUE(f.ads.SharingPopInLevels.empty());
  EXPECT_EQ(f.ads.RotationAdsList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(f.ads.AdDelay, 90);
  EXPECT_FLOAT_EQ(f.ads.LcAdDelay, 1.5f);
  EXPECT_EQ(f.ads.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
  EXPECT_EQ(f.ads.PushAppId, "vantorra-push-app");
  EXPECT_EQ(f.ads.PushProjectId, "vantorra-push-project");
  EXPECT_EQ(f.ads.MgImgLinkList.size(), 3u);
  EXPECT_EQ(f.ads.MgLinkToList.size(), 3u);
  EXPECT_EQ(f.ads.MgImgList.size(), 3u);
  EXPECT_TRUE(r.moregamesFound);
  EXPECT_TRUE(IsCategoryDocument(ReadAsset("config/Racing.xml")));
}

TEST_F(ConfigDocumentTest, ValuesLandWhereTheyBelong) {
  Fresh f;
  // The nines mark the slots that the four-item list below does not reach.
  f.ads.AdInPages = {9, 9, 9, 9, 9, 9};
  Rows rows = ValidRows();
  rows["AdIn/pages"] = "1_0_0_4";
  ASSERT_TRUE(ApplyCommonDocument(Document(rows), f.ads).complete);
  EXPECT_EQ(f.ads.RotationAdsList, (std::vector<int>{2, 0, 3}));
  EXPECT_EQ(f.ads.AdIndexAtRAdsList, 0);  // the rotation restarts on network 2
  EXPECT_EQ(f.ads.RotationVideoAdsList, (std::vector<int>{3, 1}));
  EXPECT_EQ(f.ads.RateDesc, "rate us");
  EXPECT_EQ(f.ads.ShareDesc, "share us");
  EXPECT_FLOAT_EQ(f.ads.LfAdDelay, 2.f);
  EXPECT_FLOAT_EQ(f.ads.PreLfAdDelay, 0.25f);
  // One attribute, upldelay, feeds both this delay and the upgrade delay.
  EXPECT_FLOAT_EQ(f.ads.LsAdDelay, 3.f);
  EXPECT_FLOAT_EQ(f.ads.UpgradeAdDelay, 3.f);
  EXPECT_EQ(f.ads.AdDelay, 30);
  // Set to minus the new delay of 30, so the first interstitial is allowed at once.
  EXPECT_DOUBLE_EQ(f.ads.LastAdShownTime, -30.0);
  EXPECT_EQ(f.ads.ShareUrl, "https://share.example/x");
  // Slots beyond the list keep their values.
  EXPECT_EQ(f.ads.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 9, 9}));
}

TEST_F(ConfigDocumentTest, ABadRowEndsTheReadingThereAndKeepsTheRowsBefore) {
  struct Case {
    std::string row;
    std::optional<std::string> value;  // nullopt: the attribute is missing
    std::string stoppedAt;
  };
  // Several values guard against lenient number parsing. 4294967326 is 2^32 + 30 and would wrap to
  // the valid 30 in 32 bits; "2s" and "1.5.2" start with a good number but do not end there;
  // "1__2" has an empty item. "nan" and "inf" are refused as delays, and so is 4000, a plain
  // number that is too large.
  const std::vector<Case> cases = {
      {"AdType/RotationType", "1__2", "AdType/RotationType"},
      {"AdType/RotationType", "99999999999", "AdType/RotationType"},
      {"AdType/RotationType", "1_" + std::string(5000, '9'), "AdType/RotationType"},
      {"AdType/RotationType", "1_-", "AdType/RotationType"},
      {"Addelay/lcaddelay", "-0.5", "Addelay/lcaddelay"},
      {"Addelay/upldelay", "-inf", "Addelay/upldelay"},
      {"Addelay/prelfdelay", "1.5.2", "Addelay/prelfdelay"},
      {"AdType/RotationType", "", "AdType/RotationType"},
      {"AdType/RotationType", " 1_2", "AdType/RotationType"},
      {"AdType/RotationRewardType", std::nullopt, "AdType/RotationRewardType"},
      {"Desc/ShareDesc", std::nullopt, "Desc/ShareDesc"},
      {"Addelay/lfaddelay", "-1", "Addelay/lfaddelay"},
      {"Addelay/lfaddelay", "nan", "Addelay/lfaddelay"},
      {"Addelay/lfaddelay", "inf", "Addelay/lfaddelay"},
      {"Addelay/lfaddelay", "1e9", "Addelay/lfaddelay"},
      {"Addelay/lfaddelay", "4000", "Addelay/lfaddelay"},
      {"Addelay/lfaddelay", "2s", "Addelay/lfaddelay"},
      {"Addelay/Addelay", "-5", "Addelay/Addelay"},
      {"Addelay/Addelay", "2.5", "Addelay/Addelay"},
      {"Addelay/Addelay", "4294967326", "Addelay/Addelay"},
      {"shareLink/urlFB", std::nullopt, "shareLink"},  // the element's only attribute: no element
      {"AdIn/pages", "1_2_3_4_5_6_7", "AdIn/pages"},
      {"AdIn/pages", "5_5_x_4", "AdIn/pages"},
  };
  // The rows in reading order, to tell the applied ones from the kept ones.
  const std::vector<std::string> order = {
      "AdType/RotationType", "AdType/RotationRewardType", "Desc/RateDesc",      "Desc/ShareDesc",
      "Addelay/lcaddelay",   "Addelay/lfaddelay",         "Addelay/prelfdelay", "Addelay/upldelay",
      "Addelay/Addelay",     "shareLink/urlFB",           "AdIn/pages"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row + " = " + c.value.value_or("(missing)"));
    Fresh f;
    Rows rows = ValidRows();
    rows[c.row] = c.value;
    LogCapture log;
    const CommonReadResult r = ApplyCommonDocument(Document(rows), f.ads);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.stoppedAt, c.stoppedAt);
    EXPECT_TRUE(log.Contains("reading stopped at " + c.stoppedAt));
    // Rows before this position must be applied, the rest kept. A bad lfaddelay is at position 5,
    // so lcaddelay at 4 reads 1.5 while lfaddelay keeps the mark 9.
    const size_t bad = static_cast<size_t>(std::find(order.begin(), order.end(), c.row) - order.begin());
    auto applied = [&](const std::string& row) {
      return static_cast<size_t>(std::find(order.begin(), order.end(), row) - order.begin()) < bad;
    };
    // The level lists are emptied before the first row is read, so this holds whichever row is
    // bad.
    EXPECT_TRUE(f.ads.RatingPopInLevels.empty());
    // A rotation is replaced whole or not at all: "1__2" leaves {1, 2, 3} and not {1}.
    const std::vector<int> rotation =
        applied("AdType/RotationType") ? std::vector<int>{2, 0, 3} : std::vector<int>{1, 2, 3};
    EXPECT_EQ(f.ads.RotationAdsList, rotation);
    EXPECT_EQ(f.ads.RateDesc, applied("Desc/RateDesc") ? "rate us" : "old rate");
    EXPECT_FLOAT_EQ(f.ads.LcAdDelay, applied("Addelay/lcaddelay") ? 1.5f : 9.f);
    EXPECT_FLOAT_EQ(f.ads.LfAdDelay, applied("Addelay/lfaddelay") ? 2.f : 9.f);
    // The old value is 90 here because the delay between interstitials carries no mark and keeps
    // its default.
    EXPECT_EQ(f.ads.AdDelay, applied("Addelay/Addelay") ? 30 : 90);
    EXPECT_GE(f.ads.AdDelay, 0);
    EXPECT_EQ(f.ads.ShareUrl, applied("shareLink/urlFB") ? "https://share.example/x" : "old url");
    // Unlike the rotation, the page switches are written one by one, so a list with a seventh item
    // fills all six slots before it is refused.
    if (c.value == "1_2_3_4_5_6_7") {
      EXPECT_EQ(f.ads.AdInPages, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    } else if (c.value == "5_5_x_4") {
      // Slots 0 and 1 take the fives, and slots 2 to 5 keep their defaults 0, 4, 0 and 6.
      EXPECT_EQ(f.ads.AdInPages, (std::array<int, 6>{5, 5, 0, 4, 0, 6}));  // the items before the bad one
    } else if (!applied("AdIn/pages")) {
      EXPECT_EQ(f.ads.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
    }
  }
}

TEST_F(ConfigDocumentTest, OptionalElementsAndTheirPartialForms) {
  {
    Fresh f;
    // The Notification element may be absent, but one that holds only the app id ends the reading.
    // The id is stored before that and the project id stays empty.
    const CommonReadResult r = ApplyCommonDocument(Document(ValidRows(), "<Notification onesignal=\"app\"/>"), f.ads);
    EXPECT_EQ(r.stoppedAt, "Notification/onesignal");
    EXPECT_EQ(f.ads.PushAppId, "app");
    EXPECT_EQ(f.ads.PushProjectId, "");
  }
  {
    // Link n belongs to the n-th image found, not to the attribute number.
    Fresh f;
    const CommonReadResult r = ApplyCommonDocument(
        Document(ValidRows(),
                 "<moregames mgImgLink1=\"https://a/1\" mgImgLink3=\"https://a/3\" mgLinkto1=\"L1\" "
                 "mgLinkto2=\"L2\" mgLinkto3=\"L3\"/>"),
        f.ads);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(f.ads.MgImgLinkList, (std::vector<std::string>{"https://a/1", "https://a/3"}));
    // Two images were found, so only links 1 and 2 are taken: the image numbered 3 is paired with
    // L2, and L3 is left out.
    EXPECT_EQ(f.ads.MgLinkToList, (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(f.ads.MgImgList.size(), 2u);
  }
  {
    Fresh f;
    // A leftover from an earlier document must go even when the new one names no image; the
    // reading still counts as complete.
    f.ads.MgImgLinkList = {"stale"};
    const CommonReadResult r = ApplyCommonDocument(Document(ValidRows(), "<moregames mgLinkto1=\"L1\"/>"), f.ads);
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.moregamesFound);
    EXPECT_TRUE(f.ads.MgImgLinkList.empty());
    EXPECT_TRUE(f.ads.MgLinkToList.empty());
  }
}

TEST_F(ConfigDocumentTest, HostileDocumentsNeverHalfApplyAList) {
  const std::string valid = ReadAsset("config/allcomman.xml");
  ASSERT_FALSE(valid.empty());
  // Every truncated prefix either does not parse (nothing read) or is the
  // whole document give or take trailing white space.
  int parsedPrefixes = 0;
  // The full length is left out, so each prefix lacks at least the last byte.
  for (size_t n = 0; n < valid.size(); ++n) {
    Fresh f;
    const CommonReadResult r = ApplyCommonDocument(std::string_view(valid).substr(0, n), f.ads);
    if (!r.parsed) {
      EXPECT_EQ(f.ads.RateDesc, "old rate") << n;
      // A document that parses empties this list first, so the surviving 3 proves that the reading
      // never began.
      EXPECT_EQ(f.ads.RatingPopInLevels, std::vector<int>{3}) << n;
    } else {
      ++parsedPrefixes;
      EXPECT_TRUE(r.complete) << n;
    }
  }
  // Only the line ending after the closing tag can be missing from a prefix that parses, and that
  // is two bytes at most.
  EXPECT_LE(parsedPrefixes, 2);

  {
    // A wrong root empties the level lists and reads nothing else.
    Fresh f;
    const CommonReadResult r = ApplyCommonDocument("<games><AdType RotationType=\"2\"/></games>", f.ads);
    EXPECT_TRUE(r.parsed);
    EXPECT_FALSE(r.rootOk);
    EXPECT_TRUE(f.ads.RatingPopInLevels.empty());
    EXPECT_EQ(f.ads.RotationAdsList, (std::vector<int>{1, 2, 3}));
  }
  {
    // Entities declared in a doctype are never expanded.
    Fresh f;
    // Expanded, the second entity would give 1_21_21_21_21_21_21_2, which is a well-formed list
    // and would replace the rotation. Left unexpanded, the text is no list and the reading stops
    // at this first row.
    const std::string doc =
        "<?xml version=\"1.0\"?><!DOCTYPE GameData [<!ENTITY a \"1_2\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><GameData><AdType RotationType=\"&b;\" "
        "RotationRewardType=\"1\"/><Desc RateDesc=\"&ext;\" ShareDesc=\"s\"/></GameData>";
    const CommonReadResult r = ApplyCommonDocument(doc, f.ads);
    EXPECT_EQ(r.stoppedAt, "AdType/RotationType");
    EXPECT_EQ(f.ads.RotationAdsList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.ads.RateDesc, "old rate");
  }
  {
    // A rotation of a quarter of a million slots reads, and walking it wraps
    // at its end like a short one.
    Fresh f;
    // Each slot after the first adds two characters, so the text ends at 524289 characters, which
    // is 262145 slots.
    std::string huge = "2";
    while (huge.size() < (1u << 19)) huge += "_0";
    Rows rows = ValidRows();
    rows["AdType/RotationType"] = huge;
    ASSERT_TRUE(ApplyCommonDocument(Document(rows), f.ads).complete);
    ASSERT_EQ(f.ads.RotationAdsList.size(), (huge.size() + 1) / 2);
    EXPECT_EQ(f.ads.AdIndexAtRAdsList, 0);
    // From the last slot the next step must lead to slot 0, which holds network 2, so the search
    // can end there.
    f.ads.AdIndexAtRAdsList = static_cast<int>(f.ads.RotationAdsList.size()) - 1;
    f.ads.RotationAdCheckCount = 0;
    f.ads.setNextInterstitialAdIndex();
    EXPECT_EQ(f.ads.AdIndexAtRAdsList, 0);
  }
  {
    // 10 MB of attributes on a row element are read past.
    Fresh f;
    std::string junk;
    junk.reserve(10u << 20);
    // The number keeps the attribute names distinct, since XML allows a name only once in an
    // element.
    for (int i = 0; junk.size() < (10u << 20); ++i) junk += " x" + std::to_string(i) + "=\"0123456789\"";
    Rows rows = ValidRows();
    // The value closes its own quote, adds the extra attributes and leaves the last one open for
    // the quote that the document builder appends.
    rows["AdType/RotationType"] = "2_0_3\"" + junk + " z=\"1";
    const CommonReadResult r = ApplyCommonDocument(Document(rows), f.ads);
    EXPECT_TRUE(r.complete) << r.stoppedAt;
    EXPECT_EQ(f.ads.RotationAdsList, (std::vector<int>{2, 0, 3}));
  }
}

// The root alone decides, so an empty games element is enough, while empty text and an unclosed
// root are refused.
TEST_F(ConfigDocumentTest, CategoryDocumentNeedsItsRoot) {
  EXPECT_TRUE(IsCategoryDocument("<games/>"));
  EXPECT_FALSE(IsCategoryDocument("<GameData/>"));
  EXPECT_FALSE(IsCategoryDocument(""));
  EXPECT_FALSE(IsCategoryDocument("<games>"));
}

}  // namespace
}  // namespace vt
