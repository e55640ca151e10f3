/*
 * Saves RGBA pictures as PNG files, picks an unused file name from the local time, and measures
 * how much a picture's brightness varies.
 */
#include "app/screenshot.h"

#include <ctime>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace vt::app {

bool WritePng(const std::filesystem::path& file, const Picture& p, std::string* error) {
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < static_cast<size_t>(p.width) * p.height * 4) {
    if (error) *error = "the picture is empty";
    return false;
  }
  std::error_code ec;
  // The error code only keeps this from throwing; if the folder could not be made, the write below
  // fails and reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.string().c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& dataFolder) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path dir = dataFolder / "screenshots";
  std::filesystem::path file = dir / (std::string("vantorra-") + stamp + ".png");
  // A second picture within the same second gets "-1", the next "-2".
  for (int i = 1; std::filesystem::exists(file); ++i)
    file = dir / (std::string("vantorra-") + stamp + "-" + std::to_string(i) + ".png");
  return file;
}

double BrightnessVariance(const Picture& p) {
  size_t n = static_cast<size_t>(p.width) * p.height;
  if (n == 0 || p.rgba.size() < n * 4) return 0;
  double sum = 0, sq = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* px = &p.rgba[i * 4];
    double y = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
    sum += y;
    sq += y * y;
  }
  double mean = sum / static_cast<double>(n);
  // Mean of the squares less the square of the mean. Half black and half white gives 32512.5 -
  // 127.5 * 127.5 = 16256.25. Alpha is ignored.
  return sq / static_cast<double>(n) - mean * mean;
}

}  // namespace vt::app
