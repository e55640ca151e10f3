// Bullet shapes from collider components.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_tree.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

constexpr float kPi = 3.14159265358979f;

// One triangle mesh's Bullet side, shared by every static collider made from it.
struct SharedMesh {
  // The fields stand in order of dependence, each used by later ones, so destruction in reverse
  // frees users first. Holding the source keeps alive the vertex and index memory that arrays
  // points into.
  std::shared_ptr<const PhysicsMesh> source;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btOptimizedBvh> tree;  // the shape walks it
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<GroundBound> bound;  // the shape points to it
};

Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool ValidMesh(const PhysicsMesh& m) {
  // Bullet later reads these buffers without checking them, so only whole triangles with indices
  // in range may pass: 7 indices are refused.
  if (m.indices.size() < 3 || m.indices.size() % 3 != 0 || m.vertices.empty()) return false;
  for (uint32_t i : m.indices)
    if (i >= m.vertices.size()) return false;
  return true;
}

bool ValidHeightfield(const Heightfield& h) {
  // Two samples a side make at least one cell and keep the later divisions by columns - 1 and rows
  // - 1 away from zero.
  return h.columns >= 2 && h.rows >= 2 && h.size.x > 0 && h.size.y > 0 &&
         h.heights.size() == static_cast<size_t>(h.columns) * static_cast<size_t>(h.rows);
}

}  // namespace

// Clips the segment against the box's three pairs of faces, keeping the latest entry and the
// earliest exit. The outputs are written only on a hit. With half extents of 1, a ray from x = -3
// to x = 1 through the middle enters at (-1 + 3) / 4 = 0.5, with normal -x.
bool detail::RayBox(const btCollisionObject& co, const btVector3& from, const btVector3& to, btScalar& fraction,
                    btVector3& normal) {
  const btCollisionShape* shape = co.getCollisionShape();
  if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform& x = co.getWorldTransform();
  // A rigid transform keeps ratios along the segment, so a fraction found in box space also holds
  // in the world.
  btVector3 a = x.invXform(from), b = x.invXform(to);
  btVector3 d = b - a;
  float enter = 0, leave = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would be meaningless, and the segment lies between
    // them for its whole length or misses.
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    // The low face is entered first, with its normal pointing down the axis, unless the ray runs
    // the other way and the swap below makes it the high face.
    float s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    // As enter starts at 0, a face at or behind the start never sets axis; leave starting at 1
    // rules out boxes beyond the end.
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = x.getBasis() * n;
  fraction = enter;
  return true;
}

float Heightfield::HeightAt(float x, float z) const {
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * rows) return 0;
  float fx = std::clamp(x / size.x * (columns - 1), 0.f, float(columns - 1));
  float fz = std::clamp(z / size.y * (rows - 1), 0.f, float(rows - 1));
  // Stops one short of the last sample so that ix + 1 exists: with 5 columns, the far edge has fx
  // = 4, giving ix = 3 and u = 1.
  int ix = std::min(static_cast<int>(fx), columns - 2);
  int iz = std::min(static_cast<int>(fz), rows - 2);
  float u = fx - ix, v = fz - iz;
  float h00 = At(ix, iz), h10 = At(ix + 1, iz), h01 = At(ix, iz + 1), h11 = At(ix + 1, iz + 1);
  // Each cell is split along its (x+1, z)-(x, z+1) diagonal, as the collider is.
  if (u + v <= 1) return h00 + u * (h10 - h00) + v * (h01 - h00);
  // The far triangle's plane, measured back from h11. With h00 = 0, h10 = h01 = 1, h11 = 4 and u =
  // v = 0.75, it gives 4 - 0.75 - 0.75 = 2.5.
  return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
}

// Replaces the collider's shape, volume and centre; on false the old shape is already gone. Scale
// goes into the shape and volume, but centerLocal stays in unscaled object units. Mirroring does
// not change a size, so the scale's sign is dropped.
bool PhysicsWorld::Impl::BuildShape(ColliderRecord* c, const Vec3& rawScale) {
  c->shape.Reset();
  c->volume = 0;
  c->centerLocal = Vec3(0);
  Vec3 s = Abs(rawScale);
  Component& comp = *c->component;
  switch (c->core->kind()) {
    case ColliderCore::Kind::Box: {
      auto& box = static_cast<BoxCollider&>(comp);
      Vec3 half = glm::max(Abs(box.size() * s) * 0.5f, Vec3(1e-4f));
      auto shape = std::make_unique<btBoxShape>(ToBt(half));
      // Thin boxes get a smaller margin, so that it never outgrows them: a smallest half extent of
      // 0.05 gives 0.01 instead of 0.04.
      shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      c->shape.owned = std::move(shape);
      c->centerLocal = box.center();
      c->volume = 8 * half.x * half.y * half.z;
      break;
    }
    case ColliderCore::Kind::Sphere: {
      auto& sph = static_cast<SphereCollider&>(comp);
      // A sphere cannot stretch unevenly, so the largest scale wins.
      float r = std::max(1e-4f, sph.radius() * std::max({s.x, s.y, s.z}));
      c->shape.owned = std::make_unique<btSphereShape>(r);
      c->centerLocal = sph.center();
      c->volume = 4.f / 3.f * kPi * r * r * r;
      break;
    }
    case ColliderCore::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(comp);
      int axis = std::clamp(cap.direction(), 0, 2);
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = std::max(1e-4f, cap.radius() * across);
      float h = cap.height() * s[axis];
      // The component's height includes the round ends, Bullet's does not: height 2 and radius 0.5
      // leave a cylinder of 1. A height under two radii leaves a plain sphere.
      float cyl = std::max(0.f, h - 2 * r);
      if (axis == 0)
        c->shape.owned = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 1)
        c->shape.owned = std::make_unique<btCapsuleShape>(r, cyl);
      else
        c->shape.owned = std::make_unique<btCapsuleShapeZ>(r, cyl);
      c->centerLocal = cap.center();
      c->volume = kPi * r * r * (cyl + 4.f / 3.f * r);
      break;
    }
    case ColliderCore::Kind::Mesh: {
      auto& mc = static_cast<MeshCollider&>(comp);
      const auto& mesh = mc.sharedMesh();
      if (!mesh || !ValidMesh(*mesh)) {
        if (mesh) engine.log().Write(LogLevel::Warning, "MeshCollider on '" + c->go->Path() + "': bad mesh, ignored");
        return false;
      }
      Vec3 lo = mesh->vertices[0], hi = lo;
      for (const Vec3& v : mesh->vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      Vec3 ext = (hi - lo) * s;
      // The bounding box stands in for the mesh's true volume.
      c->volume = ext.x * ext.y * ext.z;
      // Bullet's triangle meshes are meant for static objects, so a collider on a body becomes a
      // hull even when not marked convex.
      if (mc.convex() || c->body) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : mesh->vertices) hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(s));
        c->shape.owned = std::move(hull);
        break;
      }
      std::shared_ptr<SharedMesh> shared;
      auto it = meshCache.find(mesh.get());
      // The cache does not keep meshes alive: once the last collider lets go, lock() gives null
      // and the mesh is built anew. A live entry holds its source, so its key's address cannot
      // pass to another mesh.
      if (it != meshCache.end()) shared = std::static_pointer_cast<SharedMesh>(it->second.lock());
      if (!shared) {
        shared = std::make_shared<SharedMesh>();
        shared->source = mesh;
        // Bullet reads the vertices and indices in place.
        shared->arrays = std::make_unique<btTriangleIndexVertexArray>(
            mesh->triangleCount(), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
            static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh->vertices.size()),
            reinterpret_cast<btScalar*>(const_cast<Vec3*>(mesh->vertices.data())), static_cast<int>(sizeof(Vec3)));
        // The bounds and tree Bullet would work out itself, made cheaper (mesh_tree.h).
        btVector3 boundsLo, boundsHi;
        MeshBounds(*mesh, boundsLo, boundsHi);
        // Must precede the shape, whose constructor takes these bounds instead of scanning the
        // vertices. The final false there skips Bullet's own tree, which setOptimizedBvh then
        // supplies.
        shared->arrays->setPremadeAabb(boundsLo, boundsHi);
        shared->shape = std::make_unique<btBvhTriangleMeshShape>(shared->arrays.get(), true, false);
        shared->tree = BuildMeshTree(*mesh, boundsLo, boundsHi);
        shared->shape->setOptimizedBvh(shared->tree.get());
        shared->bound = std::make_unique<GroundBound>(*shared->shape);
        shared->shape->setUserPointer(shared->bound.get());
        meshCache[mesh.get()] = shared;
      }
      c->shape.shared = shared;
      // At unit scale the shared shape serves directly. This returns early because the end of the
      // function would replace it with owned, which is empty here.
      if (glm::all(glm::lessThan(glm::abs(s - Vec3(1)), Vec3(1e-6f)))) {
        c->shape.shape = shared->shape.get();
        return true;
      }
      c->shape.owned = std::make_unique<btScaledBvhTriangleMeshShape>(shared->shape.get(), ToBt(s));
      break;
    }
    case ColliderCore::Kind::Terrain: {
      auto& tc = static_cast<TerrainCollider&>(comp);
      const auto& data = tc.terrainData();
      if (!data || !ValidHeightfield(*data)) {
        if (data)
          engine.log().Write(LogLevel::Warning,
                             "TerrainCollider on '" + c->go->Path() + "': bad height field, ignored");
        return false;
      }
      auto [lo, hi] = std::minmax_element(data->heights.begin(), data->heights.end());
      // A flat field still gets a height range of at least a millimetre.
      float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
      auto shape = std::make_unique<btHeightfieldTerrainShape>(data->columns, data->rows, data->heights.data(), minH,
                                                               maxH, 1, false);
      // Bullet spaces samples one unit apart, so the scale is the cell size: 100 m over 5 columns
      // gives 25.
      shape->setLocalScaling(
          btVector3(s.x * data->size.x / float(data->columns - 1), s.y, s.z * data->size.y / float(data->rows - 1)));
      shape->buildAccelerator();
      c->shape.bound = std::make_unique<GroundBound>(*shape);
      shape->setUserPointer(c->shape.bound.get());
      c->shape.owned = std::move(shape);
      // Bullet reads the heights in place, so the collider must hold on to them.
      c->shape.data = data;
      // Bullet centres a height field on its bounds, while the terrain's origin is at a corner;
      // this offset makes up the difference and needs the same minH and maxH.
      c->centerLocal = Vec3(data->size.x * 0.5f, (minH + maxH) * 0.5f, data->size.y * 0.5f);
      break;
    }
  }
  c->shape.shape = c->shape.owned.get();
  return c->shape.shape != nullptr;
}

}  // namespace vt
