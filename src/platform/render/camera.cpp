/*
 * Picks the scene's main camera, passes a camera to the engine's draw callback, and builds its
 * matrices, where a matrix set by the caller wins.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/render_settings.h"

namespace vt {

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  Camera* first = nullptr;
  for (auto& o : e->objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    auto* c = o->GetComponent<Camera>();
    if (!c || !c->enabled()) continue;
    if (o->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::Render() {
  Engine* e = Engine::Current();
  if (!e || !target_) return;
  if (auto& draw = RenderState::Of(*e).renderCamera) draw(*this);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (projection_) return *projection_;
  // When both aspect_ and the argument are 0, the ratio falls back to 1, because glm::perspective
  // divides by it.
  if (aspect_ > 0) aspect = aspect_;
  return glm::perspective(glm::radians(fieldOfView_), aspect > 0 ? aspect : 1.f, near_, far_);
}

glm::mat4 Camera::ViewMatrix() const {
  if (view_) return *view_;
  // Our +Z forward is the view's -Z: mirror z after moving into camera space.
  glm::mat4 flip = glm::scale(glm::mat4(1), Vec3(1, 1, -1));
  // The right-hand factor applies first: a point 5 ahead, (0, 0, 5) in local space, becomes (0, 0,
  // -5).
  return flip * transform().worldToLocalMatrix();
}

}  // namespace vt
