#pragma once
// The headless runs' renderer: draws nothing, counts frames, and can say
// what the main camera would see (the same culling and levels of detail as
// the OpenGL renderer), so tests can check a scene's visible load.
#include "platform/core/engine.h"
#include "platform/render/gl_draw_list.h"

namespace vt {

class NullRenderer final : public Subsystem {
 public:
  // The engine's null renderer, added when missing.
  static NullRenderer& Of(Engine& engine);

  void Render() override { ++frames_; }
  long long frames() const { return frames_; }

  // What Camera::main() sees in a viewport of `aspect`; all zero without a camera.
  DrawListStats MainCameraView(float aspect = 16.f / 9.f) const;

 private:
  long long frames_ = 0;
};

}  // namespace vt
