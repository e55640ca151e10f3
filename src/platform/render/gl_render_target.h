#pragma once
// The GPU side of render textures: a framebuffer with a colour texture and,
// when asked for, a depth buffer, made on first use of each RenderTexture and
// freed once nothing holds that texture any more. Needs a current OpenGL 3.3
// context.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/render/render_texture.h"

namespace vt {

struct GlRenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

class GlRenderTargets {
 public:
  GlRenderTargets() = default;
  ~GlRenderTargets();
  GlRenderTargets(const GlRenderTargets&) = delete;
  GlRenderTargets& operator=(const GlRenderTargets&) = delete;

  // The target of `texture`, made now if needed; null when the driver
  // cannot make one (logged once).
  const GlRenderTarget* For(const std::shared_ptr<RenderTexture>& texture);
  // The colour texture of `texture`, or 0 before its first drawing.
  GLuint ColorOf(const RenderTexture* texture) const;
  // Frees the targets of textures nobody holds.
  void Sweep();
  int count() const { return static_cast<int>(targets_.size()); }

 private:
  struct Entry {
    std::weak_ptr<RenderTexture> source;
    GlRenderTarget target;
  };
  static void Free(GlRenderTarget& t);
  std::unordered_map<const RenderTexture*, Entry> targets_;
  bool loggedFailure_ = false;
};

}  // namespace vt
