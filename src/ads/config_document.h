#pragma once
// Reading the two remote configuration documents into the ad manager.
//
// The common document ("GameData") is applied row by row, in a fixed order.
// A missing element or attribute, or a value that does not parse, ends the
// reading at that row: the rows before it stay applied, the rows after it keep
// their old values, and the row goes to the log. Values the game could not
// live with (a negative, infinite or hour-long page delay, a negative or
// day-long spacing, a list item out of the 32-bit range) count as values that
// do not parse.
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace vt {

class AdManager;

// Longest accepted page delay and interstitial spacing, in seconds.
inline constexpr double kMaxPageAdDelay = 3600;
inline constexpr int kMaxAdSpacing = 24 * 3600;

// How far a common document was read.
struct CommonReadResult {
  bool parsed = false;    // the text is a well-formed XML document
  bool rootOk = false;    // its root is "GameData"
  bool complete = false;  // every row was applied
  // The row the reading stopped at ("AdType/RotationType"), empty when complete.
  std::string stoppedAt;
  // A "moregames" element was read with at least one image link.
  bool moregamesFound = false;
};

// Parses `text` and applies it to `ads`. Writes one log line for a document
// that does not parse, a wrong root or the row the reading stopped at.
CommonReadResult ApplyCommonDocument(std::string_view text, AdManager& ads);

// Applies an already parsed "GameData" root (a null node empties the level
// lists only, as a wrong root does).
CommonReadResult ReadAllCommonXmlData(const pugi::xml_node& root, AdManager& ads);

// How a category document read: whether it parses, and whether its root is "games".
struct CategoryReadResult {
  bool parsed = false;
  bool rootOk = false;
};
CategoryReadResult ReadCategoryDocument(std::string_view text);
// True when `text` parses as an XML document whose root is "games".
inline bool IsCategoryDocument(std::string_view text) { return ReadCategoryDocument(text).rootOk; }

// Strict number forms of the documents: the whole text in decimal digits, an
// optional leading "-", no "+", spaces or exponent; false on anything else and
// out of range (a 32-bit int; a finite double).
bool ParseConfigInt(std::string_view text, int& out);
bool ParseConfigDecimal(std::string_view text, double& out);
// Splits at "_" and parses every item; false on an empty or bad item.
bool ParseConfigIntList(std::string_view text, std::vector<int>& out);

}  // namespace vt
