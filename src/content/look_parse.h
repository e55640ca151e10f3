#pragma once
// Small readers shared by the content files: numbers, strings and "#rrggbb"
// colours out of JSON objects, with a default and a warning when a value is
// present but unusable.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/color.h"

namespace vt::content {

float Num(const nlohmann::json& j, const char* key, float def, std::vector<std::string>& warnings);
std::string Str(const nlohmann::json& j, const char* key, const std::string& def);
// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& s, Color& out);
Color ColorOf(const nlohmann::json& j, const char* key, const Color& def, std::vector<std::string>& warnings);
// A list of colours; the default when absent, empty or wholly unusable.
std::vector<Color> ColorsOf(const nlohmann::json& j, const char* key, const std::vector<Color>& def,
                            std::vector<std::string>& warnings);

}  // namespace vt::content
