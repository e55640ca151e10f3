#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/gl_compose_pass.h"
#include "platform/render/gl_scene_pass.h"
#include "platform/render/gl_ui_pass.h"
#include "platform/render/render_settings.h"

namespace vt {

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

GlRenderer* GlRenderer::Of(Engine& engine) { return engine.Get<GlRenderer>(); }

bool GlRenderer::Init(std::string* error) {
  if (epoxy_gl_version() < 33) {
    if (error)
      *error = "OpenGL 3.3 is needed, the context gives " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  scene_ = std::make_unique<GlScenePass>();
  ui_ = std::make_unique<GlUiPass>();
  compose_ = std::make_unique<GlComposePass>();
  if (!scene_->Init(error) || !ui_->Init(error) || !compose_->Init(error)) {
    scene_.reset();
    ui_.reset();
    compose_.reset();
    return false;
  }
  GLint depthType = GL_NONE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  GLint depthBits = 0;
  if (depthType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  windowDepth_ = depthBits > 0;
  if (Engine* e = Engine::Current())
    RenderState::Of(*e).renderCamera = [this, e](Camera& camera) {
      if (scene_) scene_->RenderToTexture(*e, camera);
    };
  return true;
}

void GlRenderer::SetFramebufferSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void GlRenderer::setRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.f); }

bool GlRenderer::SceneTarget(int w, int h) {
  if (sceneFbo_ && targetWidth_ == w && targetHeight_ == h) return true;
  FreeSceneTarget();
  glGenFramebuffers(1, &sceneFbo_);
  sceneColor_ = MakeFastTexture(w, h);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    FreeSceneTarget();
    if (!loggedNoTarget_) Debug::LogWarning("renderer: the 3D pass's target cannot be made; it draws into the window");
    loggedNoTarget_ = true;
    return false;
  }
  targetWidth_ = w;
  targetHeight_ = h;
  return true;
}

void GlRenderer::FreeSceneTarget() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

void GlRenderer::Render() {
  if (!scene_ || !ui_ || !compose_) return;
  Engine* e = Engine::Current();
  if (!e) return;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  auto t0 = Clock::now();
  if (width_ <= 0 || height_ <= 0) return;
  // The interface layer first: the rasteriser redraws its changed tiles
  // while the 3D pass is still being set up, so the frame does not wait for
  // them at the end. (An interface image of a render texture shows the
  // image the texture had before this frame's 3D pass.)
  ui_->Update(*e, width_, height_);
  if (finishEachFrame_) glFinish();
  auto tUi = Clock::now();
  const int sw = std::max(1, static_cast<int>(static_cast<float>(width_) * renderScale_ + 0.5f));
  const int sh = std::max(1, static_cast<int>(static_cast<float>(height_) * renderScale_ + 0.5f));
  // At full resolution a window with a depth buffer takes the 3D pass
  // itself: no copy of the frame, and no wait for the 3D pass before one.
  const bool direct = windowDepth_ && sw == width_ && sh == height_;
  const bool offscreen = !direct && SceneTarget(sw, sh);
  const int w = offscreen ? sw : width_, h = offscreen ? sh : height_;
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? sceneFbo_ : 0);
  glViewport(0, 0, w, h);
  // Each camera clears what it draws over (a skybox camera its depth: the
  // sky then reaches every pixel nothing nearer covers), so only a frame
  // without one is cleared here. A clear first would be a pass over every
  // pixel of its own, queued before the cameras' mirror images.
  if (!scene_->Draw(*e, w, h)) {
    glDepthMask(GL_TRUE);
    glClearColor(0.08f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  stats_.renderScale = offscreen ? renderScale_ : 1.f;
  stats_.sceneInWindow = !offscreen;
  if (finishEachFrame_) glFinish();
  auto t1 = Clock::now();
  // At the same size or exactly half each pixel comes from one texel (at
  // half, a 2x2 block: crisp, and the cheapest stretch); other sizes are
  // filtered.
  const bool nearest = (sw == width_ && sh == height_) || (sw * 2 == width_ && sh * 2 == height_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  compose_->Draw(offscreen ? sceneColor_ : 0, nearest, width_, height_, ui_->layer(), ui_->coveredRects());
  if (finishEachFrame_) glFinish();
  stats_.sceneMs = ms(tUi, t1);
  stats_.renderMs = ms(t0, Clock::now());
  stats_.scene = scene_->stats();
  stats_.uiQuads = ui_->quads();
  stats_.uiTilesRedrawn = ui_->redrawnTiles();
  stats_.uiTilesShown = ui_->shownTiles();
  stats_.uploadedMeshes = scene_->uploadedMeshes();
  stats_.cachedTexts = ui_->cachedTexts();
}

void GlRenderer::Shutdown() {
  // Without adding a subsystem while the engine shuts its subsystems down.
  if (Engine* e = Engine::Current())
    if (auto* state = e->Get<RenderState>()) state->renderCamera = nullptr;
  FreeSceneTarget();
  scene_.reset();
  ui_.reset();
  compose_.reset();
}

Picture GlRenderer::ReadPixels() const {
  Picture p;
  p.name = "screenshot";
  p.width = width_;
  p.height = height_;
  p.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // OpenGL's rows run bottom to top.
  size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = p.rgba.data() + row * y;
    uint8_t* b = p.rgba.data() + row * (height_ - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

}  // namespace vt
