/*
 * Turns the JSON text into three finished sky materials. Each starts from its built-in look, and
 * the entry's fields are read over that with the current value as fallback, so one bad colour
 * leaves the rest of the entry in force; the fog distances are checked as a pair. Problems are
 * collected as warnings and logged together at the end, and the caller gets three non-null
 * materials even from unreadable input.
 */
#include "content/sky_looks.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/assets.h"
#include "content/look_parse.h"
#include "platform/core/log.h"

namespace vt::content {

using nlohmann::json;

namespace {

// What a real sky can have (sky_looks.h lists them).
constexpr Range kSunIntensity{0, 8};
constexpr Range kFogDistance{0, 20000};

// Group 0 is SkyMaterial's own defaults; the other two change only what differs.
SkyMaterial BuiltIn(int group) {
  SkyMaterial m;
  if (group == 1) {
    m.top = Color::FromRgba8(58, 58, 122);
    m.horizon = Color::FromRgba8(240, 160, 96);
    // Fog in the horizon's colour lets distant land fade into the sky.
    m.fogColor = m.horizon;
    m.sunColor = Color::FromRgba8(255, 176, 112);
  } else if (group == 2) {
    m.top = Color::FromRgba8(106, 116, 128);
    m.horizon = Color::FromRgba8(176, 182, 188);
    m.fogColor = m.horizon;
    m.fogStart = 90;
    m.fogEnd = 500;
  }
  return m;
}

Vec3 ReadDirection(const json& e, const Vec3& def, std::vector<std::string>& warnings) {
  if (!e.contains("sunDirection")) return def;
  const json& d = e["sunDirection"];
  if (d.is_array() && d.size() == 3 && d[0].is_number() && d[1].is_number() && d[2].is_number()) {
    glm::dvec3 v{d[0].get<double>(), d[1].get<double>(), d[2].get<double>()};
    double len = glm::length(v);
    // Stored at unit length, so [0, 4, 3] becomes (0, 0.8, 0.6). The finite test also catches
    // components so large that their squares overflow.
    if (std::isfinite(len) && len > 1e-3) return Vec3(v / len);
  }
  warnings.push_back("\"sunDirection\" must be three numbers, not all zero");
  return def;
}

}  // namespace

std::array<std::shared_ptr<const SkyMaterial>, 3> ParseSkyLooks(const std::string& text, const std::string& source) {
  std::array<std::shared_ptr<const SkyMaterial>, 3> out;
  // With exceptions turned off, malformed text yields a discarded value, which the test below
  // catches.
  json doc = json::parse(text, nullptr, false);
  const json* list = nullptr;
  if (!doc.is_discarded() && doc.is_object() && doc.contains("skies") && doc["skies"].is_array())
    list = &doc["skies"];
  else
    Debug::LogError("skies " + source + ": not a table with a \"skies\" list; using the built-in skies");
  std::vector<std::string> warnings;
  for (int g = 0; g < 3; ++g) {
    SkyMaterial m = BuiltIn(g);
    if (list && static_cast<size_t>(g) < list->size() && (*list)[static_cast<size_t>(g)].is_object()) {
      const json& e = (*list)[static_cast<size_t>(g)];
      const std::string entry = "skies[" + std::to_string(g) + "]";
      m.top = ColorOf(e, "top", m.top, warnings);
      m.horizon = ColorOf(e, "horizon", m.horizon, warnings);
      m.ground = ColorOf(e, "ground", m.ground, warnings);
      m.sunDirection = ReadDirection(e, m.sunDirection, warnings);
      m.sunColor = ColorOf(e, "sunColor", m.sunColor, warnings);
      m.sunIntensity = NumIn(e, "sunIntensity", m.sunIntensity, kSunIntensity, entry, warnings);
      m.ambient = ColorOf(e, "ambient", m.ambient, warnings);
      m.fogColor = ColorOf(e, "fogColor", m.fogColor, warnings);
      m.fogStart = NumIn(e, "fogStart", m.fogStart, kFogDistance, entry, warnings);
      m.fogEnd = NumIn(e, "fogEnd", m.fogEnd, kFogDistance, entry, warnings);
      // Negated so that a NaN fails too. Both ends go back together, because one alone could still
      // be out of order: in the third sky a fogStart of 600 without a fogEnd meets the built-in
      // 500, and the pair returns to 90 and 500.
      if (!(m.fogEnd > m.fogStart)) {
        warnings.push_back(entry + " \"fogEnd\" = " + NumText(m.fogEnd) +
                           " is not past \"fogStart\" = " + NumText(m.fogStart) + "; using the default fog");
        m.fogStart = BuiltIn(g).fogStart;
        m.fogEnd = BuiltIn(g).fogEnd;
      }
    } else if (list) {
      warnings.push_back("sky " + std::to_string(g + 1) + " is missing; using the built-in one");
    }
    out[static_cast<size_t>(g)] = std::make_shared<const SkyMaterial>(m);
  }
  for (const auto& w : warnings) Debug::LogWarning("skies " + source + ": " + w);
  return out;
}

std::array<std::shared_ptr<const SkyMaterial>, 3> LoadSkyLooks() {
  std::string path = Assets::Path("skies.json");
  auto text = Assets::ReadText(path);
  if (!text) {
    Debug::LogError("skies " + path + ": cannot be read; using the built-in skies");
    // The empty list is a valid table, so the parser adds no second error, only a warning for each
    // of the three skies.
    return ParseSkyLooks("{\"skies\": []}", path);
  }
  return ParseSkyLooks(*text, path);
}

}  // namespace vt::content
