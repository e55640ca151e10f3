#pragma once
// A decoded picture: 8-bit RGBA pixels, rows top to bottom. Shared by the
// interface (images), downloads (decoded web pictures) and the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  // Bumped when the pixels change, so a renderer knows to upload them again.
  int version = 0;
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace vt
