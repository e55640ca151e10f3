/*
 * Picks the mesh for a viewing distance, splits off a renderer's own material on demand and boxes
 * the main mesh in world space. MeshAt stops at the first level it has not passed, so it relies on
 * the ascending order setLods makes.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace vt {

void MeshRenderer::setLods(std::vector<Lod> levels) {
  std::stable_sort(levels.begin(), levels.end(), [](const Lod& a, const Lod& b) { return a.distance < b.distance; });
  lods_ = std::move(levels);
}

const std::shared_ptr<const Mesh>& MeshRenderer::MeshAt(float distance) const {
  const std::shared_ptr<const Mesh>* chosen = &mesh_;
  for (const Lod& l : lods_) {
    // With levels at 50 and 120, a distance of 50 still gives the main mesh, 80 the first level
    // and 200 the second.
    if (distance <= l.distance) break;
    chosen = &l.mesh;
  }
  return *chosen;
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
