/*
 * Brings a requested texture into range: sides to 1..4096, depth up to 0, 16 or 24 bits, so 17
 * gives 24.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

namespace vt {

RenderTexture::RenderTexture(std::string name, int width, int height, int depthBits)
    : name_(std::move(name)),
      width_(std::clamp(width, 1, 4096)),
      height_(std::clamp(height, 1, 4096)),
      depthBits_(depthBits <= 0    ? 0
                 : depthBits <= 16 ? 16
                                   : 24) {}

}  // namespace vt
