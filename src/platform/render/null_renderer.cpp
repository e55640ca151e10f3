/*
 * Finds or adds an engine's null renderer, and runs the mesh draw collection for the main camera
 * just to fill in its statistics.
 */
#include "platform/render/null_renderer.h"

#include "platform/render/camera.h"

namespace vt {

NullRenderer& NullRenderer::Of(Engine& engine) {
  if (auto* r = engine.Get<NullRenderer>()) return *r;
  return engine.AddSubsystem<NullRenderer>();
}

DrawListStats NullRenderer::MainCameraView(float aspect) const {
  DrawListStats stats;
  Camera* cam = Camera::main();
  Engine* e = Engine::Current();
  if (!cam || !e) return stats;
  CollectMeshDraws(*e, CameraView::Of(*cam, aspect), &stats);
  return stats;
}

}  // namespace vt
