#pragma once
// JSON texts from outside the game (the SDK's more-apps list, a stored
// notification list), parsed only when they stay within a size and a
// nesting depth, so that a hostile text costs little and never exhausts
// the stack.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vt::startup {

struct JsonLimits {
  std::size_t maxBytes;
  int maxDepth;
};

// The parsed document, or nothing with the reason in `why`.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonLimits limits, std::string& why);

}  // namespace vt::startup
