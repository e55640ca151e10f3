#pragma once
// One game of the publisher's more-apps list, and the reader of the list's
// text as the SDK gives it: a JSON array of objects, one per game, in
// display order, whose "icon", "name", "id", "package_name" and "url" are
// read as text (an absent member reads as empty text, other members are
// ignored). `info` and `status` stay empty.
#include <string>
#include <vector>

namespace vt {

struct MoreAppObject {
  std::string icon;  // picture address
  std::string info;
  std::string id;
  std::string name;
  std::string package_name;
  std::string status;
  std::string url;  // opened (through the engine's safe opener) on a click
};

// The entries of a more-apps text, in array order. A text that is not such
// an array (not JSON, not an array, an element that is not an object, a
// member that is not text, too deep, too long, too many entries) gives an
// empty list and a log line.
std::vector<MoreAppObject> ParseMoreApps(const std::string& text);

}  // namespace vt
