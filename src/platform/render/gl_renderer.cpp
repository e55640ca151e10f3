#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstring>

#include "platform/render/gl_scene_pass.h"
#include "platform/render/gl_ui_pass.h"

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
  if (!scene_->Init(error) || !ui_->Init(error)) {
    scene_.reset();
    ui_.reset();
    return false;
  }
  return true;
}

void GlRenderer::SetFramebufferSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void GlRenderer::Render() {
  if (!scene_ || !ui_) return;
  Engine* e = Engine::Current();
  if (!e) return;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  auto t0 = Clock::now();
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0.08f, 0.09f, 0.11f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene_->Draw(*e, width_, height_);
  if (finishEachFrame_) glFinish();
  auto t1 = Clock::now();
  ui_->Draw(*e, width_, height_);
  if (finishEachFrame_) glFinish();
  stats_.sceneMs = ms(t0, t1);
  stats_.renderMs = ms(t0, Clock::now());
  stats_.scene = scene_->stats();
  stats_.uiQuads = ui_->quads();
  stats_.uploadedMeshes = scene_->uploadedMeshes();
  stats_.cachedTexts = ui_->cachedTexts();
}

void GlRenderer::Shutdown() {
  scene_.reset();
  ui_.reset();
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
