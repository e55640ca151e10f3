#pragma once
// A decoded picture: 8-bit RGBA pixels, rows top to bottom. Shared by the
// interface (images), downloads (decoded web pictures) and the renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  // width * height * 4; for a picture drawn on first use, empty until Pixels().
  mutable std::vector<uint8_t> rgba;
  // Bumped when the pixels change, so a renderer knows to upload them again.
  int version = 0;
  // A picture drawn by code may be drawn on first use: this fills rgba the
  // first time a reader asks for Pixels(), so a run that shows nothing (a
  // headless one) never draws it.
  mutable std::function<void(const Picture&)> draw;

  // The pixels, drawn first if they are still to be drawn.
  const std::vector<uint8_t>& Pixels() const {
    if (draw) {
      auto d = std::move(draw);
      draw = nullptr;
      d(*this);
    }
    return rgba;
  }
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace vt
