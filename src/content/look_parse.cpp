/*
 * Reads single values out of JSON objects for the content loaders. An absent key gives the default
 * silently, while a present but unusable value also adds a line to the caller's warnings, except
 * in Str, which has no such list. The readers don't throw for a wrong type, as they test it before
 * converting.
 */
#include "content/look_parse.h"

#include <cmath>
#include <cstdio>

namespace vt::content {

using nlohmann::json;

float Num(const json& j, const char* key, float def, std::vector<std::string>& warnings) {
  if (!j.is_object() || !j.contains(key)) return def;
  const json& v = j[key];
  if (v.is_number()) {
    // Read as a double: converting a double beyond a float's range is undefined.
    double d = v.get<double>();
    // The limit sits just under the largest float, about 3.4e38, so the cast stays defined.
    if (std::isfinite(d) && std::fabs(d) <= 3e38) return static_cast<float>(d);
  }
  warnings.push_back(std::string("\"") + key + "\" is not a number; using the default");
  return def;
}

std::string NumText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string OutOfRange(const std::string& entry, const char* key, double value, Range range) {
  return (entry.empty() ? std::string() : entry + " ") + "\"" + key + "\" = " + NumText(value) + " is outside " +
         NumText(range.lo) + " to " + NumText(range.hi);
}

// Both ends of the range are allowed. The default is returned as given, without being checked
// against the range.
float NumIn(const json& j, const char* key, float def, Range range, const std::string& entry,
            std::vector<std::string>& warnings) {
  if (!j.is_object() || !j.contains(key)) return def;
  const json& v = j[key];
  if (v.is_number()) {
    // Read as a double: a float conversion of 1e300 would already be out of range.
    double d = v.get<double>();
    if (std::isfinite(d) && d >= range.lo && d <= range.hi) return static_cast<float>(d);
    warnings.push_back(OutOfRange(entry, key, d, range) + "; using the default");
    return def;
  }
  warnings.push_back((entry.empty() ? std::string() : entry + " ") + "\"" + key +
                     "\" is not a number; using the default");
  return def;
}

// A value of another type, such as a number, gives the default without a warning.
std::string Str(const json& j, const char* key, const std::string& def) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return def;
  return j[key].get<std::string>();
}

bool ParseHexColor(const std::string& s, Color& out) {
  // The length is tested first, so s[0] exists when it is read.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Here i is the place just before a digit pair: 0 reads characters 1 and 2, 2 reads 3 and 4.
  // "#ff8000" fills 255, 128, 0 and leaves alpha at its preset 255.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned byte = 0;
    for (size_t k = 1; k <= 2; ++k) {
      char c = s[i + k];
      unsigned d;
      if (c >= '0' && c <= '9')
        d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        d = static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
      byte = byte * 16 + d;
    }
    v[i / 2] = byte;
  }
  // Written only once every digit has been accepted, so a failed parse leaves the caller's colour
  // alone.
  out = Color::FromRgba8(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                         static_cast<uint8_t>(v[3]));
  return true;
}

Color ColorOf(const json& j, const char* key, const Color& def, std::vector<std::string>& warnings) {
  if (!j.is_object() || !j.contains(key)) return def;
  Color c;
  if (j[key].is_string() && ParseHexColor(j[key].get<std::string>(), c)) return c;
  warnings.push_back(std::string("\"") + key + "\" is not a colour like \"#rrggbb\"; using the default");
  return def;
}

std::vector<Color> ColorsOf(const json& j, const char* key, const std::vector<Color>& def,
                            std::vector<std::string>& warnings) {
  if (!j.is_object() || !j.contains(key)) return def;
  std::vector<Color> out;
  if (j[key].is_array())
    for (const json& e : j[key]) {
      Color c;
      // Unreadable elements are dropped without a warning, so the result can be shorter than the
      // list in the file.
      if (e.is_string() && ParseHexColor(e.get<std::string>(), c)) out.push_back(c);
    }
  if (out.empty()) {
    warnings.push_back(std::string("\"") + key + "\" holds no colours; using the default");
    return def;
  }
  return out;
}

}  // namespace vt::content
