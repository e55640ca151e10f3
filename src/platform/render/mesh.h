#pragma once
// Triangle meshes as a renderer draws them: positions, normals and per-vertex
// colours in the owning object's local space, three indices per triangle.
// A triangle's front is the side that (b - a) x (c - a) points to (glm's
// cross product), and its vertex normals lean the same way. Meshes are
// shared (copies of a template share them): build one, then hand it out as a
// shared_ptr<const Mesh>.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/color.h"

namespace vt {

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(const Vec3& p) const;
  void Encapsulate(const Vec3& p);
};

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position
  std::vector<Color> colors;  // one per position
  std::vector<uint32_t> indices;
  Bounds bounds;  // of the positions; kept by RecalculateBounds

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Smooth normals from the triangles (area-weighted); flat shading needs
  // vertices that triangles do not share.
  void RecalculateNormals();
  void RecalculateBounds();
  // Every array matches the positions and every index points at a vertex.
  bool IsValid() const;
  // Appends `other` (its indices shifted past our vertices).
  void Append(const Mesh& other);
};

}  // namespace vt
