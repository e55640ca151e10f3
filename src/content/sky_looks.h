#pragma once
// The three sky looks of "skies.json", for level groups 1, 2 and 3 (the
// race's `SkyBox`); built-in looks stand in for a missing or broken entry,
// with a log line. Ranges (a value outside is logged and replaced by the
// built-in one): sunIntensity 0..8, fogStart and fogEnd 0..20000 m with the
// end past the start, sunDirection three finite numbers, not all zero.
#include <array>
#include <memory>
#include <string>

#include "platform/render/render_settings.h"

namespace vt::content {

std::array<std::shared_ptr<const SkyMaterial>, 3> LoadSkyLooks();
std::array<std::shared_ptr<const SkyMaterial>, 3> ParseSkyLooks(const std::string& text, const std::string& source);

}  // namespace vt::content
