#pragma once
// Screenshots: pictures saved as PNG files.
#include <filesystem>
#include <string>

#include "platform/core/picture.h"

namespace vt::app {

// Writes `picture` as a PNG, creating the folders on the way. False, with
// the reason, when it cannot.
bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string* error);

// "<folder>/screenshots/vantorra-YYYYMMDD-HHMMSS.png" for now, with "-1",
// "-2", ... when taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& dataFolder);

// Variance of the pixels' brightness (0..255 scale): near 0 for a blank frame.
double BrightnessVariance(const Picture& picture);

}  // namespace vt::app
