/*
 * Keeps one framebuffer per live RenderTexture, keyed by address with a weak reference to
 * recognise the owner. For creates targets on demand, ColorOf only looks them up, and Sweep frees
 * those whose texture has expired.
 */
#include "platform/render/gl_render_target.h"

#include "platform/core/log.h"

namespace vt {

GlRenderTargets::~GlRenderTargets() {
  for (auto& [k, e] : targets_) Free(e.target);
}

void GlRenderTargets::Free(GlRenderTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroed names make a second call harmless and let Free take a partly built target.
  t = {};
}

// The pointer returned points into the map, so it holds until the entry is erased by Sweep or
// replaced here. Making a target leaves framebuffer 0 bound, so bind the wanted one after this
// call.
const GlRenderTarget* GlRenderTargets::For(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return nullptr;
  auto it = targets_.find(texture.get());
  if (it != targets_.end()) {
    // The same address may belong to a texture made since the old one went.
    if (it->second.source.lock() == texture) return &it->second.target;
    Free(it->second.target);
    targets_.erase(it);
  }
  const RenderTexture& rt = *texture;
  GlRenderTarget t;
  // Size, filter and wrap are read only when the target is made; later calls return the stored one
  // as it is.
  t.width = rt.width();
  t.height = rt.height();
  const GLint filter = rt.filterMode == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = rt.wrapMode == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (rt.depthBits() > 0) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // A request for 16 bits or fewer gets 16, anything above gets 24.
    glRenderbufferStorage(GL_RENDERBUFFER, rt.depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, t.width,
                          t.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // Nothing is stored on failure, so the next call tries again; the warning appears once for
    // this object, not once per texture.
    Free(t);
    if (!loggedFailure_) Debug::LogWarning("renderer: cannot make the render texture \"" + rt.name() + "\"");
    loggedFailure_ = true;
    return nullptr;
  }
  return &(targets_[texture.get()] = Entry{texture, t}).target;
}

GLuint GlRenderTargets::ColorOf(const RenderTexture* texture) const {
  auto it = targets_.find(texture);
  // An expired owner locks to null, which differs from the texture asked for, so a new texture at
  // an old address does not get the old image.
  if (it == targets_.end() || it->second.source.lock().get() != texture) return 0;
  return it->second.target.color;
}

void GlRenderTargets::Sweep() {
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (it->second.source.expired()) {
      Free(it->second.target);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vt
