#pragma once
// What a camera sees: the enabled mesh renderers whose world bounds meet the
// view frustum, each with the mesh for its distance (levels of detail).
// Plain CPU work, shared by the OpenGL renderer and the null renderer.
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/ui/color.h"

namespace vt {

class Camera;
class MeshRenderer;

// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside.
struct Frustum {
  std::array<Vec4, 6> planes{};
  // From a projection × view matrix (OpenGL clip space).
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane.
  bool Intersects(const Bounds& box) const;
};

struct MeshDraw {
  // The mesh chosen for the distance, shared with its renderer.
  std::shared_ptr<const Mesh> mesh;
  glm::mat4 model{1};
  Color tint = Color::White();
  bool unlit = false;
  MaterialPtr material;  // none: the built-in shader
  float distance = 0;    // camera to the bounds' nearest point
  const MeshRenderer* renderer = nullptr;
};

struct DrawListStats {
  int renderers = 0;  // enabled renderers with a mesh on active objects
  int culled = 0;
  int drawn = 0;
  int triangles = 0;
  int targetRenders = 0;  // views drawn into render textures
};

// The camera's view of the scene, for a viewport of `aspect` (width / height).
struct CameraView {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  Vec3 position{0};
  uint32_t cullingMask = 0xffffffffu;  // bit n: layer n is drawn
  float detailScale = 1;               // multiplies distances for levels of detail
  static CameraView Of(const Camera& camera, float aspect);
  glm::mat4 viewProjection() const { return projection * view; }
};

// The camera whose view is being drawn, and its viewport in pixels.
struct RenderContext {
  const Camera* camera = nullptr;
  CameraView view;
  int width = 0, height = 0;
};

// A component told that its object's renderer is about to be drawn by a
// camera; it runs only for renderers with notifiesWillRender set. (A mirror
// draws its image then.)
class WillRenderListener {
 public:
  virtual void OnWillRenderObject(const RenderContext& context) = 0;

 protected:
  ~WillRenderListener() = default;
};

// Tells the listeners of every draw whose renderer asks for it.
void NotifyWillRender(const std::vector<MeshDraw>& draws, const RenderContext& context);

// Every visible mesh for `view`, nearest first for opaque drawing. Meshes
// wholly farther than `maxDistance` are culled too (the renderer passes the
// fog's end: beyond it a mesh would be drawn in the fog colour alone).
std::vector<MeshDraw> CollectMeshDraws(const Engine& engine, const CameraView& view, DrawListStats* stats = nullptr,
                                       float maxDistance = std::numeric_limits<float>::infinity());

// Distance from a point to a box (0 inside).
float DistanceToBounds(const Vec3& p, const Bounds& box);

}  // namespace vt
