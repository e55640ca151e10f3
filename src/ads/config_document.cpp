/*
 * Parses the common and the category configuration documents with pugixml. The common one is
 * copied into the ad manager in a fixed order: RowReader fetches and checks a value, ReadRows
 * stores it, and the first bad or missing required row ends the read with the earlier rows kept.
 * The result tells the caller whether the read was complete and where it stopped. The category
 * document is only checked for its root and changes nothing. The ParseConfig functions turn text
 * into numbers and write their output only on success.
 */
#include "ads/config_document.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "ads/ad_manager.h"
#include "platform/core/log.h"

namespace vt {
namespace {

// pugixml's defaults without entity escapes beyond the five built-in ones; a
// doctype is skipped, never expanded.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_doctype;

// Walks the rows of one document. Each getter returns false after writing
// the row it failed on; the caller stops there.
class RowReader {
 public:
  // Holds a node handle, not a copy of the tree, so the parsed document must outlive the reader.
  explicit RowReader(const pugi::xml_node& root) : root_(root) {}

  bool Element(const char* name, pugi::xml_node& out) {
    out = root_.child(name);
    if (!out) return Fail(name, nullptr, "missing element");
    return true;
  }
  bool Attribute(const pugi::xml_node& el, const char* attr, std::string& out) {
    pugi::xml_attribute a = el.attribute(attr);
    // Only a missing attribute fails; one that is present but empty passes as an empty string.
    if (!a) return Fail(el.name(), attr, "missing attribute");
    out = a.value();
    return true;
  }
  bool IntList(const pugi::xml_node& el, const char* attr, std::vector<int>& out) {
    std::string text;
    if (!Attribute(el, attr, text)) return false;
    if (!ParseConfigIntList(text, out)) return Fail(el.name(), attr, "not a list of integers");
    return true;
  }
  // A page delay: a decimal number of seconds from 0 to kMaxPageAdDelay.
  bool Delay(const pugi::xml_node& el, const char* attr, float& out) {
    std::string text;
    if (!Attribute(el, attr, text)) return false;
    double v = 0;
    // The text is parsed into a local first, so a refused value leaves the old delay in place.
    if (!ParseConfigDecimal(text, v) || v < 0 || v > kMaxPageAdDelay)
      return Fail(el.name(), attr, "not a delay of 0 to 3600 seconds");
    out = static_cast<float>(v);
    return true;
  }
  bool Fail(const char* element, const char* attr, const char* why) {
    // Gives "Addelay/lcaddelay" for a bad attribute and just "AdIn" for a missing element.
    stoppedAt_ = std::string(element) + (attr ? std::string("/") + attr : std::string());
    Debug::LogWarning("Configuration: reading stopped at " + stoppedAt_ + " (" + why +
                      "); the rows before it stay applied");
    return false;
  }
  const std::string& stoppedAt() const { return stoppedAt_; }

 private:
  pugi::xml_node root_;
  std::string stoppedAt_;
};

bool ReadRows(RowReader& rows, const pugi::xml_node& root, AdManager& ads, CommonReadResult& result) {
  pugi::xml_node el;
  std::string text;
  std::vector<int> list;

  if (!rows.Element("AdType", el)) return false;
  // A rotation is replaced only by a whole list, so a bad item never leaves half of one.
  if (!rows.IntList(el, "RotationType", list)) return false;
  ads.RotationAdsList = list;
  if (!rows.IntList(el, "RotationRewardType", list)) return false;
  ads.RotationVideoAdsList = list;
  ads.SetInitialAdIndex();

  if (!rows.Element("Desc", el)) return false;
  if (!rows.Attribute(el, "RateDesc", text)) return false;
  ads.RateDesc = text;
  if (!rows.Attribute(el, "ShareDesc", text)) return false;
  ads.ShareDesc = text;

  if (!rows.Element("Addelay", el)) return false;
  if (!rows.Delay(el, "lcaddelay", ads.LcAdDelay)) return false;
  if (!rows.Delay(el, "lfaddelay", ads.LfAdDelay)) return false;
  if (!rows.Delay(el, "prelfdelay", ads.PreLfAdDelay)) return false;
  // Read into a local, then given to both LsAdDelay and UpgradeAdDelay, so the two change together
  // or not at all.
  float upl = 0;
  if (!rows.Delay(el, "upldelay", upl)) return false;
  ads.LsAdDelay = ads.UpgradeAdDelay = upl;
  if (!rows.Attribute(el, "Addelay", text)) return false;
  int spacing = 0;
  if (!ParseConfigInt(text, spacing) || spacing < 0 || spacing > kMaxAdSpacing)
    return rows.Fail("Addelay", "Addelay", "not a spacing of 0 to 86400 seconds");
  // With a spacing of 90 the last show is set to -90, so at game time 0 the full 90 seconds
  // already count as elapsed.
  ads.AdDelay = spacing;
  // The next interstitial is allowed at once.
  ads.LastAdShownTime = -static_cast<double>(spacing);

  if (!rows.Element("shareLink", el)) return false;
  if (!rows.Attribute(el, "urlFB", text)) return false;
  ads.ShareUrl = text;

  if (!rows.Element("AdIn", el)) return false;
  if (!rows.Attribute(el, "pages", text)) return false;
  {
    // Written item by item from slot 0, so a bad item keeps the slots before it.
    size_t slot = 0, begin = 0;
    // For "1_0_x" slots 0 and 1 become 1 and 0, then the read stops and the slots from 2 on keep
    // their old values. Fewer than six items is no error; the remaining slots stay as they were.
    while (true) {
      const size_t end = text.find('_', begin);
      const std::string_view item = std::string_view(text).substr(begin, end == std::string::npos ? end : end - begin);
      if (slot >= ads.AdInPages.size()) return rows.Fail("AdIn", "pages", "more than six items");
      int v = 0;
      if (!ParseConfigInt(item, v)) return rows.Fail("AdIn", "pages", "not a list of integers");
      ads.AdInPages[slot++] = v;
      if (end == std::string::npos) break;
      begin = end + 1;
    }
  }

  // This element and moregames are optional: a missing one is skipped without ending the read, but
  // a Notification that is present and malformed stops it before moregames.
  if (pugi::xml_node note = root.child("Notification")) {
    if (!rows.Attribute(note, "onesignal", text)) return false;
    const size_t cut = text.find('_');
    ads.PushAppId = text.substr(0, cut);
    if (cut == std::string::npos) return rows.Fail("Notification", "onesignal", "one item where two belong");
    const size_t cut2 = text.find('_', cut + 1);
    // Text after a second underscore is dropped: "a_b_c" gives "a" and "b".
    ads.PushProjectId = text.substr(cut + 1, cut2 == std::string::npos ? cut2 : cut2 - cut - 1);
  }

  if (pugi::xml_node mg = root.child("moregames")) {
    ads.MgImgLinkList.clear();
    for (int n = 1; n <= 10; ++n)
      if (pugi::xml_attribute a = mg.attribute(("mgImgLink" + std::to_string(n)).c_str()))
        ads.MgImgLinkList.push_back(a.value());
    ads.MgLinkToList.clear();
    for (size_t n = 1; n <= ads.MgImgLinkList.size(); ++n)
      if (pugi::xml_attribute a = mg.attribute(("mgLinkto" + std::to_string(n)).c_str()))
        ads.MgLinkToList.push_back(a.value());
    // One null picture per image link, so the list has a place for each index of MgImgLinkList.
    ads.MgImgList.assign(ads.MgImgLinkList.size(), nullptr);
    result.moregamesFound = !ads.MgImgLinkList.empty();
  }
  return true;
}

}  // namespace

bool ParseConfigInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  // The whole text must be used up: "12" and "-12" pass, while "12a", " 12", "+12" and a number
  // too large for int are refused.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool ParseConfigDecimal(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // The fixed format takes no exponent, so "1e3" stops at the e and is refused; from_chars does
  // accept "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseConfigIntList(std::string_view text, std::vector<int>& out) {
  std::vector<int> items;
  size_t begin = 0;
  while (true) {
    const size_t end = text.find('_', begin);
    int v = 0;
    // An empty item is no integer, so "", "1__2" and "1_2_" all fail, and the caller's list stays
    // as it was.
    if (!ParseConfigInt(text.substr(begin, end == std::string_view::npos ? end : end - begin), v)) return false;
    items.push_back(v);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  out = std::move(items);
  return true;
}

CommonReadResult ReadAllCommonXmlData(const pugi::xml_node& root, AdManager& ads) {
  CommonReadResult result;
  result.parsed = true;
  // Both lists are emptied before the root is checked, so a document with the wrong root clears
  // them too; in ApplyCommonDocument, text that does not parse returns earlier and leaves them
  // alone.
  ads.RatingPopInLevels.clear();
  ads.SharingPopInLevels.clear();
  if (!root || std::string_view(root.name()) != "GameData") {
    Debug::LogWarning("Configuration: the common document's root is not \"GameData\"; nothing read");
    return result;
  }
  result.rootOk = true;
  RowReader rows(root);
  result.complete = ReadRows(rows, root, ads, result);
  result.stoppedAt = rows.stoppedAt();
  return result;
}

CommonReadResult ApplyCommonDocument(std::string_view text, AdManager& ads) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    Debug::LogWarning(std::string("Configuration: the common document does not parse (") + parsed.description() +
                      " at byte " + std::to_string(parsed.offset) + "); nothing read");
    return {};
  }
  return ReadAllCommonXmlData(doc.document_element(), ads);
}

CategoryReadResult ReadCategoryDocument(std::string_view text) {
  pugi::xml_document doc;
  CategoryReadResult r;
  r.parsed = static_cast<bool>(doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8));
  r.rootOk = r.parsed && std::string_view(doc.document_element().name()) == "games";
  return r;
}

}  // namespace vt
