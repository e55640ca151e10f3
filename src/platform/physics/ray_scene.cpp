// Rays through the world without Bullet's broadphase: the moving objects'
// bounds in a flat list, the static objects in an index of their own (one walk
// over all of them), static meshes and height fields tested through their ray
// grids.
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

void PhysicsWorld::Impl::IndexForRays(ColliderRecord* c) {
  if (c->rayIndexed) {
    staticRays.Changed();
    return;
  }
  const bool trigger = c->objectRecord.kind == ObjectKind::Trigger;
  c->rayIndexed = true;
  if (!trigger) {
    const btCollisionShape& shape = *c->object->getCollisionShape();
    if (c->core->kind() == ColliderCore::Kind::Terrain)
      c->rayTerrain = TerrainRays::For(shape, static_cast<TerrainCollider&>(*c->component).terrainData());
    else if (c->core->kind() == ColliderCore::Kind::Mesh)
      c->rayMesh = MeshRays::For(shape);
  }
  staticRays.Add(c->object.get(), trigger, c->rayMesh.get(), c->rayTerrain.get());
}

void PhysicsWorld::Impl::UnindexForRays(ColliderRecord* c) {
  if (c->rayIndexed) staticRays.Remove(c->object.get());
  c->rayIndexed = false;
  c->rayMesh.reset();
  c->rayTerrain.reset();
}

void PhysicsWorld::Impl::RefreshRayMovers() {
  if (rayMoversAt == broadphase->changes) return;
  rayMoversAt = broadphase->changes;
  rayBodies.clear();
  rayRiders.clear();
  auto add = [](std::vector<RayMover>& out, btCollisionObject* co) {
    if (const btBroadphaseProxy* p = co->getBroadphaseHandle()) out.push_back({p->m_aabbMin, p->m_aabbMax, co});
  };
  for (auto& b : bodies) {
    if (!b->built) continue;
    add(rayBodies, b->body.get());
    for (ColliderRecord* c : b->members)
      if (c->object) add(rayRiders, c->object.get());
  }
}

void PhysicsWorld::Impl::RayTestScene(const btVector3& from, const btVector3& to,
                                      btCollisionWorld::RayResultCallback& cb, bool triggers,
                                      StaticRayIndex::Neighbourhood* near, const btCollisionObject* skip) {
  // As Bullet's own walk tests each object it reaches.
  auto single = [&](btCollisionObject* co) {
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                    btTransform(btMatrix3x3::getIdentity(), to), co, co->getCollisionShape(),
                                    co->getWorldTransform(), cb);
  };
  auto test = [&](btCollisionObject* co) {
    if (cb.m_closestHitFraction == 0) return false;
    if (cb.needsCollision(co->getBroadphaseHandle())) single(co);
    return true;
  };
  const RaySegment ray(from, to);
  // Moving objects sit in the broadphase tree walked first.
  RefreshRayMovers();
  auto movers = [&](const std::vector<RayMover>& list) {
    for (const RayMover& m : list)
      if (m.co != skip && ray.Crosses(m.lo, m.hi) && !test(m.co)) return false;
    return true;
  };
  if (!movers(rayBodies) || (triggers && !movers(rayRiders))) return;
  for (const StaticRayIndex::Candidate& c : staticRays.Candidates(ray, cb.m_closestHitFraction, triggers, near)) {
    if (cb.m_closestHitFraction == 0) return;
    if (!cb.needsCollision(c.co->getBroadphaseHandle())) continue;
    if (c.mesh)
      c.mesh->RayTest(from, to, *c.co, c.unturned, cb, c.leaves, c.count, c.base);
    else if (c.terrain)
      c.terrain->RayTest(from, to, *c.co, c.unturned, cb);
    else
      single(c.co);
  }
}

}  // namespace vt
