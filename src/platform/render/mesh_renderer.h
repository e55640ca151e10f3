#pragma once
// Draws a shared mesh with its object's transform. Disabling the component
// hides the object (the race hides placement markers and trigger zones so).
#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"
#include "platform/ui/color.h"

namespace vt {

class MeshRenderer final : public Component {
 public:
  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  // A cheaper mesh drawn instead when the camera is farther than farDistance
  // from the mesh's bounds; none means the main mesh at every distance.
  const std::shared_ptr<const Mesh>& farMesh() const { return farMesh_; }
  void setFarMesh(std::shared_ptr<const Mesh> mesh, float distance) {
    farMesh_ = std::move(mesh);
    farDistance_ = distance;
  }
  float farDistance() const { return farDistance_; }
  // Multiplies the vertex colours.
  Color color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  // Lit by the sun, or drawn at full colour (lamps, markers).
  bool unlit() const { return unlit_; }
  void setUnlit(bool u) { unlit_ = u; }

  // The mesh for a camera at `distance` from the bounds.
  const Mesh* MeshAt(float distance) const;
  // The mesh's bounds in world space (the box around its transformed corners).
  Bounds worldBounds() const;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const Mesh> farMesh_;
  float farDistance_ = 0;
  Color color_ = Color::White();
  bool unlit_ = false;
};

}  // namespace vt
