#pragma once
// Low-poly shapes appended to a Mesh, flat-shaded (each face has its own
// vertices), placed by a transform matrix. Used for scenery, markers and
// vehicles; the result is shared as a const Mesh. In a run that draws
// nothing (LookSettings) the shapes add nothing.
#include <memory>

#include "platform/core/math.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"
#include "platform/ui/color.h"

namespace vt::content {

class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh);

  // Subsequent shapes are placed by this matrix (identity at first).
  void SetTransform(const glm::mat4& m) { xf_ = m; }
  const glm::mat4& transform() const { return xf_; }
  // Translation, yaw (degrees) and scale, the usual placement of a prop.
  void Place(const Vec3& position, float yawDegrees = 0, const Vec3& scale = Vec3(1));

  // One flat triangle / quad; its normal is (b - a) x (c - a).
  void Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);
  // An axis-aligned box by centre and full size (in the placed frame).
  void Box(const Vec3& center, const Vec3& size, const Color& color);
  // A box with its own colour on the top and on the front (+Z) face.
  void Box(const Vec3& center, const Vec3& size, const Color& sides, const Color& top, const Color& front);
  // Upright prism (n sides) from y0 to y1, radii at the bottom and top (0 makes a cone).
  void Prism(const Vec3& base, float bottomRadius, float topRadius, float height, int sides, const Color& color);
  // A cylinder lying along X (a wheel), centred at `center`.
  void Wheel(const Vec3& center, float radius, float width, int sides, const Color& tyre, const Color& hub);
  // A gable roof over a box footprint: ridge along X.
  void Roof(const Vec3& center, const Vec3& size, float height, const Color& color);
  // An irregular boulder (octahedron with jittered corners).
  void Rock(const Vec3& center, float radius, unsigned seed, const Color& color);

 private:
  Vec3 P(const Vec3& p) const { return Vec3(xf_ * Vec4(p, 1)); }
  void Face(std::initializer_list<Vec3> corners, const Color& color);

  Mesh& mesh_;
  glm::mat4 xf_{1};
  bool on_ = true;
};

// Finishes a mesh for sharing: bounds recomputed.
std::shared_ptr<const Mesh> Share(Mesh&& mesh);

// Appends a solid box (8 corners, 12 triangles) to a collision mesh.
void AddCollisionBox(PhysicsMesh& mesh, const glm::mat4& placement, const Vec3& center, const Vec3& size);

}  // namespace vt::content
