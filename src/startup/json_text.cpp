/*
 * Checks the size, then scans the bracket depth in a plain loop, and only then parses, so a text
 * over either limit never reaches the parser.
 */
#include "startup/json_text.h"

namespace vt::startup {

namespace {

// The deepest nesting of arrays and objects, outside strings.
int NestingDepth(std::string_view text, int stopAt) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it stay uncounted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // One level past the limit settles it: with stopAt 4, the fifth open bracket returns 5 and
      // the caller refuses the text.
      if (deepest > stopAt) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonLimits limits, std::string& why) {
  if (text.size() > limits.maxBytes) {
    why = std::to_string(text.size()) + " bytes, more than " + std::to_string(limits.maxBytes);
    return std::nullopt;
  }
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    why = "nested deeper than " + std::to_string(limits.maxDepth);
    return std::nullopt;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    why = "not JSON";
    return std::nullopt;
  }
  return doc;
}

}  // namespace vt::startup
