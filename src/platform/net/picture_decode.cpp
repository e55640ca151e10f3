/*
 * Turns downloaded bytes into an RGBA Picture with stb_image. DecodePicture goes from cheap checks
 * to costly work: length, header, pixel count, then the decoding itself, and the first failure
 * returns an error with a null picture. StandInPicture draws the replacement that Network::Deliver
 * puts into a failed image result.
 */
#include "platform/net/picture_decode.h"

#include <climits>
#include <cstring>
#include <memory>

// The one stb_image implementation of vt_net, kept private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace vt::net {

DecodeOutcome DecodePicture(const std::string& bytes, const std::string& name, long long maxPixels) {
  DecodeOutcome out;
  if (bytes.empty()) {
    out.error = "empty picture";
    return out;
  }
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    out.error = "picture too large";
    return out;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Reads the dimensions without decoding the pixels, so the limit applies before memory for them
  // is allocated.
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
    out.error = std::string("not a picture (") + stbi_failure_reason() + ")";
    return out;
  }
  // Widened before multiplying, as 65536 x 65536 overflows a 32-bit int. The limit itself is
  // allowed: with 4096 * 4096, a picture of 8192x2048 passes and one of 4097x4096 does not.
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > maxPixels) {
    out.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
    return out;
  }
  // The final 4 asks for four channels whatever the file holds, which the copy of w * h * 4 bytes
  // below relies on.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(stbi_load_from_memory(data, len, &w, &h, &channels, 4),
                                                              &stbi_image_free);
  if (!pixels) {
    out.error = std::string("could not decode picture (") + stbi_failure_reason() + ")";
    return out;
  }
  auto pic = std::make_shared<Picture>();
  pic->name = name;
  pic->width = w;
  pic->height = h;
  pic->rgba.resize(static_cast<size_t>(w) * h * 4);
  std::memcpy(pic->rgba.data(), pixels.get(), pic->rgba.size());
  pic->version = 1;
  out.picture = std::move(pic);
  return out;
}

PicturePtr StandInPicture() {
  auto pic = std::make_shared<Picture>();
  pic->name = "download-error";
  pic->width = 8;
  pic->height = 8;
  pic->rgba.resize(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &pic->rgba[(y * 8 + x) * 4];
      // Halving the coordinates gives squares of 2x2 pixels: (0,0) sums to 0 and is magenta, (2,0)
      // sums to 1 and is grey.
      const bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = magenta ? 255 : 128;
      p[1] = magenta ? 0 : 128;
      p[2] = magenta ? 255 : 128;
      p[3] = 255;
    }
  pic->version = 1;
  return pic;
}

}  // namespace vt::net
