#include "platform/render/gl_compose_pass.h"

namespace vt {

namespace {

// The fast path wants the texture coordinate as two parts of one input
// taken straight into the sample, and nothing but the sample written.
const char* kComposeVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
out vec4 vUv;
void main() {
  vUv = vec4(aUv, 0.0, 1.0);
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* kComposeFs = R"(#version 330 core
in vec4 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv.xy); }
)";

}  // namespace

GLuint MakeFastTexture(int width, int height) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // The unsized format with BGRA data makes the driver store BGRA; a sized
  // GL_RGBA8 would be stored RGBA, which the fast path does not read.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

GlComposePass::~GlComposePass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlComposePass::Init(std::string* error) {
  if (!program_.Build(kComposeVs, kComposeFs, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  constexpr GLsizei stride = 4 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void GlComposePass::Draw(GLuint picture, bool nearest, int width, int height, GLuint layer,
                         const std::vector<PixelRect>& layerRects) {
  if (width <= 0 || height <= 0) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  vertices_.clear();
  // Each rectangle as two triangles of six corners (what the rasteriser
  // recognises as a rectangle), from the texture part (u0, v0)-(u1, v1).
  auto rect = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    vertices_.insert(vertices_.end(), {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,  //
                                       x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1});
  };
  if (picture) rect(-1, -1, 1, 1, 0, 0, 1, 1);
  for (const PixelRect& r : layerRects) {
    // Window pixels from the top; the layer's rows run from the bottom, as
    // clip space does.
    const float u0 = r.x0 / w, u1 = r.x1 / w, v0 = 1 - r.y1 / h, v1 = 1 - r.y0 / h;
    rect(u0 * 2 - 1, v0 * 2 - 1, u1 * 2 - 1, v1 * 2 - 1, u0, v0, u1, v1);
  }
  if (vertices_.empty()) return;

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  program_.Use();
  program_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  GLint first = 0;
  if (picture) {
    glBindTexture(GL_TEXTURE_2D, picture);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    first = 6;
  }
  const GLsizei layerVertices = static_cast<GLsizei>(vertices_.size() / 4) - first;
  if (layer && layerVertices > 0) {
    glBindTexture(GL_TEXTURE_2D, layer);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, first, layerVertices);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
}

}  // namespace vt
