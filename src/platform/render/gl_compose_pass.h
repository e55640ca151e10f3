#pragma once
// The last part of a frame, into the window: the 3D picture over the whole
// frame (stretched when it was drawn at a lower resolution), then the parts
// of the interface layer that hold something, blended over it, in one pass.
//
// Everything here is drawn so that Mesa's software rasteriser takes its fast
// path for whole screen-aligned rectangles: BGRA textures (made by
// MakeFastTexture), a shader that only samples, nearest or bilinear
// filtering, opaque or premultiplied-alpha blending, and a window without a
// depth buffer. Its general path costs about twice as much a pixel for the
// same picture. Needs a current OpenGL 3.3 context.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/render/gl_shader.h"
#include "platform/render/ui_layer_tiles.h"

namespace vt {

class GlComposePass {
 public:
  GlComposePass() = default;
  ~GlComposePass();
  GlComposePass(const GlComposePass&) = delete;
  GlComposePass& operator=(const GlComposePass&) = delete;

  bool Init(std::string* error);
  // Draws into the bound framebuffer of width x height pixels: `picture`
  // (0: none, the frame already holds the 3D pass) over all of it, each
  // pixel from the nearest texel when `nearest` (an exact 1x or 2x scale,
  // crisp), else filtered; then `layerRects` of `layer` (premultiplied
  // alpha, the frame's size) over it.
  void Draw(GLuint picture, bool nearest, int width, int height, GLuint layer,
            const std::vector<PixelRect>& layerRects);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<float> vertices_;  // x, y in clip space; u, v
};

// A width x height render target texture of 8 bits a channel, stored as
// BGRA (the order the software rasteriser's fast path reads), clamped at
// the edges, sampled nearest; its contents undefined.
GLuint MakeFastTexture(int width, int height);

}  // namespace vt
