#pragma once
// Draws a shared mesh with its object's transform. Disabling the component
// hides the object (the race hides placement markers and trigger zones so).
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/ui/color.h"

namespace vt {

class MeshRenderer final : public Component {
 public:
  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  // Levels of detail: cheaper meshes drawn instead when the camera is
  // farther than their distance from the mesh's bounds, nearest level first;
  // a level without a mesh hides the object from there on. None: the main
  // mesh at every distance. (The bounds are always the main mesh's.)
  struct Lod {
    std::shared_ptr<const Mesh> mesh;
    float distance = 0;
  };
  const std::vector<Lod>& lods() const { return lods_; }
  void setLods(std::vector<Lod> levels);
  // One far level.
  void setFarMesh(std::shared_ptr<const Mesh> mesh, float distance) { setLods({{std::move(mesh), distance}}); }
  // Multiplies the vertex colours.
  Color color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  // Lit by the sun, or drawn at full colour (lamps, markers).
  bool unlit() const { return unlit_; }
  void setUnlit(bool u) { unlit_ = u; }
  // Drawn with the material's shader and values; none (or a shader that
  // does not build) draws with the built-in one. Copies of a template share
  // the material until one asks for its own.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void setSharedMaterial(MaterialPtr m) { material_ = std::move(m); }
  // This renderer's own material: the shared one copied on first use (an
  // empty one when there is none), so that changes reach no other renderer.
  Material& material();
  // A copy shares the template's material until it asks for its own.
  void OnCloned(const std::function<GameObject*(const GameObject*)>& /*map*/) override { ownMaterial_ = false; }

  // Its object's WillRenderListener components are told before each camera
  // draws it (off by default: the renderer then skips looking for them).
  bool notifiesWillRender() const { return notifiesWillRender_; }
  void setNotifiesWillRender(bool on) { notifiesWillRender_ = on; }

  // The mesh for a camera at `distance` from the bounds; null when hidden there.
  const std::shared_ptr<const Mesh>& MeshAt(float distance) const;
  // The mesh's bounds in world space (the box around its transformed corners).
  Bounds worldBounds() const;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::vector<Lod> lods_;
  Color color_ = Color::White();
  bool unlit_ = false;
  MaterialPtr material_;
  bool ownMaterial_ = false;
  bool notifiesWillRender_ = false;
};

}  // namespace vt
