#pragma once
// The windowed run's renderer: an engine subsystem whose Render hook draws
// the frame into the current OpenGL 3.3 core context: the interface into
// its layer (only what changed), the cameras' view of the scene into a
// target of its own (at the render scale), then both onto the window's
// framebuffer in one pass (GlComposePass), which needs no depth buffer. A
// window with a depth buffer gets the 3D pass at full resolution straight
// into it, and the compose pass puts only the interface over it.
// The window (src/app) owns the context, tells the renderer the
// framebuffer size and swaps buffers.
//
//   auto& r = engine.AddSubsystem<GlRenderer>();
//   if (!r.Init(&error)) ...;         // with the context current
//   r.SetFramebufferSize(w, h);       // on every resize
//   engine.Step(dt);                  // draws
//   Picture shot = r.ReadPixels();    // before the swap
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/picture.h"
#include "platform/render/gl_draw_list.h"

namespace vt {

class GlComposePass;
class GlScenePass;
class GlUiPass;

struct RenderStats {
  // Renderers drawn and culled; triangles as drawn, after a large mesh's
  // clusters outside the view were left out.
  DrawListStats scene;
  int uiQuads = 0;
  // Tiles of the interface layer redrawn this frame, and tiles put on it.
  int uiTilesRedrawn = 0;
  int uiTilesShown = 0;
  int uploadedMeshes = 0;
  int cachedTexts = 0;
  // Wall time of the last Render call; it includes the GPU's work only with
  // finishEachFrame (else the driver may still be drawing at the swap).
  double renderMs = 0;
  double sceneMs = 0;          // the 3D part of renderMs
  float renderScale = 1;       // of the 3D pass, as drawn
  bool sceneInWindow = false;  // the 3D pass drawn straight into the window
};

class GlRenderer final : public Subsystem {
 public:
  GlRenderer();
  ~GlRenderer() override;

  // The engine's renderer, or null.
  static GlRenderer* Of(Engine& engine);

  // Compiles the shaders; false, with the reason, when the context cannot
  // run them (no OpenGL 3.3).
  bool Init(std::string* error);
  void SetFramebufferSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // After every other subsystem's Render.
  int Order() const override { return 1000; }
  void Render() override;
  // Frees the GPU objects while the context is still current.
  void Shutdown() override;

  // The frame just drawn, RGBA rows top to bottom.
  Picture ReadPixels() const;
  const RenderStats& stats() const { return stats_; }
  // Waits for the GPU at the end of each Render (for measuring).
  void setFinishEachFrame(bool on) { finishEachFrame_ = on; }
  // The 3D pass's resolution as a fraction of the framebuffer's (0.25 to 1):
  // below 1 it is stretched over the frame; the interface is drawn over it
  // at full resolution.
  void setRenderScale(float scale);
  float renderScale() const { return renderScale_; }

 private:
  // The target of the 3D pass, made or resized for w x h; false when the
  // driver cannot make one (the pass then draws into the window's
  // framebuffer at full size, logged once).
  bool SceneTarget(int w, int h);
  void FreeSceneTarget();

  std::unique_ptr<GlScenePass> scene_;
  std::unique_ptr<GlUiPass> ui_;
  std::unique_ptr<GlComposePass> compose_;
  int width_ = 1280, height_ = 720;
  float renderScale_ = 1;
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  RenderStats stats_;
  bool finishEachFrame_ = false;
  bool loggedNoTarget_ = false;
  bool windowDepth_ = false;  // the window's framebuffer has a depth buffer
};

}  // namespace vt
