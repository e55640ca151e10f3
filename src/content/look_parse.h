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

// The range a value of a content file may take, [lo, hi].
struct Range {
  float lo, hi;
  bool Holds(float v) const { return v >= lo && v <= hi; }
};
// A number that must lie in `range`. A value outside it is treated like one
// that is not a number: a warning naming `entry` (where in the file, e.g.
// "road.segments[3]"), the key and the value, and the default.
float NumIn(const nlohmann::json& j, const char* key, float def, Range range, const std::string& entry,
            std::vector<std::string>& warnings);
// "<entry> "<key>" = <value> is outside <lo> to <hi>", for callers that check a value themselves.
std::string OutOfRange(const std::string& entry, const char* key, double value, Range range);
// Formats a number read from a file for a log line (short, and exact for integers).
std::string NumText(double v);
std::string Str(const nlohmann::json& j, const char* key, const std::string& def);
// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& s, Color& out);
Color ColorOf(const nlohmann::json& j, const char* key, const Color& def, std::vector<std::string>& warnings);
// A list of colours; the default when absent, empty or wholly unusable.
std::vector<Color> ColorsOf(const nlohmann::json& j, const char* key, const std::vector<Color>& def,
                            std::vector<std::string>& warnings);

}  // namespace vt::content
