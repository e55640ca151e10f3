#pragma once
// Triangle meshes and height fields as colliders: roads, scenery, terrain.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace vt {

// Triangles in the owning object's local space: three indices per triangle.
// Shared by every collider made from it (copies of a template share it too);
// do not change it while a collider uses it.
struct PhysicsMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// A static triangle mesh. On a Rigidbody it is used as its convex hull
// (and `convex` is implied); a mesh with no triangles collides with nothing.
class MeshCollider final : public Component {
 public:
  MeshCollider() : core_(ColliderCore::Kind::Mesh) {}
  const std::shared_ptr<const PhysicsMesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<const PhysicsMesh> mesh);
  // Collide as the mesh's convex hull (what a moving body needs).
  bool convex() const { return convex_; }
  void setConvex(bool c);
  bool isTrigger() const { return core_.isTrigger(); }
  void setIsTrigger(bool t) { core_.SetTrigger(*this, t); }
  Rigidbody* attachedRigidbody() const { return core_.attachedRigidbody(); }
  ColliderCore& core() { return core_; }
  const ColliderCore& core() const { return core_; }

  void OnEnable() override { core_.Enable(*this); }
  void OnDisable() override { core_.Disable(*this); }

 private:
  ColliderCore core_;
  std::shared_ptr<const PhysicsMesh> mesh_;
  bool convex_ = false;
};

// A grid of heights. Sample (ix, iz) lies at local (ix * size.x / (columns - 1),
// height, iz * size.z / (rows - 1)): the object's position is the grid's corner
// with the smallest x and z, and heights are local y.
struct Heightfield {
  int columns = 0;             // samples along x, >= 2
  int rows = 0;                // samples along z, >= 2
  Vec2 size{0};                // extent along x and z
  std::vector<float> heights;  // rows * columns, row by row (z major)
  float At(int ix, int iz) const { return heights[static_cast<size_t>(iz) * columns + ix]; }
  // Height at a local (x, z) by the grid's triangles; clamped to the edges.
  float HeightAt(float x, float z) const;
};

// A static height field. Not for Rigidbodies (it stays static there, with a log line).
class TerrainCollider final : public Component {
 public:
  TerrainCollider() : core_(ColliderCore::Kind::Terrain) {}
  const std::shared_ptr<const Heightfield>& terrainData() const { return data_; }
  void setTerrainData(std::shared_ptr<const Heightfield> data);
  bool isTrigger() const { return core_.isTrigger(); }
  void setIsTrigger(bool t) { core_.SetTrigger(*this, t); }
  Rigidbody* attachedRigidbody() const { return core_.attachedRigidbody(); }
  ColliderCore& core() { return core_; }
  const ColliderCore& core() const { return core_; }

  void OnEnable() override { core_.Enable(*this); }
  void OnDisable() override { core_.Disable(*this); }

 private:
  ColliderCore core_;
  std::shared_ptr<const Heightfield> data_;
};

}  // namespace vt
