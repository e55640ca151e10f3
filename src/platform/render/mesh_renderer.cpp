#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"

namespace vt {

const Mesh* MeshRenderer::MeshAt(float distance) const {
  if (farMesh_ && distance > farDistance_) return farMesh_.get();
  return mesh_.get();
}

Material& MeshRenderer::material() {
  if (!ownMaterial_ || !material_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownMaterial_ = true;
  }
  return *material_;
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh_) return {transform().position(), transform().position()};
  const Bounds& b = mesh_->bounds;
  glm::mat4 m = transform().localToWorldMatrix();
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    Vec3 w = Vec3(m * Vec4(corner, 1));
    if (i == 0)
      out.min = out.max = w;
    else
      out.Encapsulate(w);
  }
  return out;
}

}  // namespace vt
