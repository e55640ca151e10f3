#pragma once
// Decoding downloaded pictures (PNG, JPEG and the other formats stb_image reads).
#include <string>

#include "platform/core/picture.h"

namespace vt::net {

struct DecodeOutcome {
  PicturePtr picture;  // null on error
  std::string error;
};

// Decodes `bytes` into RGBA; pictures above `maxPixels` are refused before
// any pixel is decoded. Safe on any thread.
DecodeOutcome DecodePicture(const std::string& bytes, const std::string& name, long long maxPixels);

// The picture a failed image download hands over: 8x8, a magenta and grey
// checkerboard, so a missing picture is visible rather than garbage.
PicturePtr StandInPicture();

}  // namespace vt::net
