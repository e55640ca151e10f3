// Rays through the world without Bullet's broadphase: the moving objects'
// bounds in a flat list, the static objects in trees of their own, static
// meshes and height fields through their ray grids.
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

void PhysicsWorld::Impl::PlaceStaticRayLeaf(ColliderRecord* c) {
  // Wider than this along x or z counts as spanning much of a level.
  constexpr float kLarge = 200;
  const btBroadphaseProxy* p = c->object->getBroadphaseHandle();
  btDbvtVolume volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
  const btVector3 size = p->m_aabbMax - p->m_aabbMin;
  const bool trigger = c->objectRecord.kind == ObjectKind::Trigger;
  const bool large = size.x() > kLarge || size.z() > kLarge;
  btDbvt& tree = staticRayTrees[trigger ? (large ? kLargeTriggers : kTriggers) : (large ? kLargeSolids : kSolids)];
  if (c->rayLeaf && c->rayTree == &tree) {
    tree.update(c->rayLeaf, volume);
    return;
  }
  if (c->rayLeaf) c->rayTree->remove(c->rayLeaf);
  c->rayLeaf = tree.insert(volume, c->object.get());
  c->rayTree = &tree;
  if (trigger || c->rayGrid) return;
  const btCollisionShape& shape = *c->object->getCollisionShape();
  if (c->core->kind() == ColliderCore::Kind::Terrain)
    c->rayGrid = RayGrid::ForTerrain(shape, static_cast<TerrainCollider&>(*c->component).terrainData());
  else if (c->core->kind() == ColliderCore::Kind::Mesh)
    c->rayGrid = RayGrid::ForMesh(shape);
}

void PhysicsWorld::Impl::RemoveStaticRayLeaf(ColliderRecord* c) {
  c->rayGrid.reset();
  if (!c->rayLeaf) return;
  c->rayTree->remove(c->rayLeaf);
  c->rayLeaf = nullptr;
  c->rayTree = nullptr;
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
                                      btCollisionWorld::RayResultCallback& cb, bool triggers) {
  btVector3 dir = (to - from).normalized();
  btVector3 inv(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
  unsigned signs[3] = {inv[0] < 0, inv[1] < 0, inv[2] < 0};
  const btScalar length = dir.dot(to - from);
  const btTransform fromX(btMatrix3x3::getIdentity(), from), toX(btMatrix3x3::getIdentity(), to);
  // As Bullet's own walk tests each object it reaches.
  auto test = [&](btCollisionObject* co) {
    if (cb.m_closestHitFraction == 0) return;
    if (!cb.needsCollision(co->getBroadphaseHandle())) return;
    auto* rec = static_cast<ObjectRecord*>(co->getUserPointer());
    if (rec->kind == ObjectKind::Static && rec->collider->rayGrid)
      rec->collider->rayGrid->RayTest(fromX, toX, *co, cb);
    else
      btCollisionWorld::rayTestSingle(fromX, toX, co, co->getCollisionShape(), co->getWorldTransform(), cb);
  };
  // Moving objects sit in the broadphase tree walked first.
  RefreshRayMovers();
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  auto movers = [&](const std::vector<RayMover>& list) {
    for (const RayMover& m : list) {
      if (m.lo.x() > hi.x() || m.hi.x() < lo.x() || m.lo.z() > hi.z() || m.hi.z() < lo.z() || m.lo.y() > hi.y() ||
          m.hi.y() < lo.y())
        continue;
      const btVector3 bounds[2] = {m.lo, m.hi};
      btScalar enter;
      if (btRayAabb2(from, inv, signs, bounds, enter, 0, length)) test(m.co);
    }
  };
  movers(rayBodies);
  if (triggers) movers(rayRiders);
  struct Leaves final : btDbvt::ICollide {
    decltype(test)& hit;
    explicit Leaves(decltype(test)& h) : hit(h) {}
    void Process(const btDbvtNode* leaf) override { hit(static_cast<btCollisionObject*>(leaf->data)); }
  } leaves(test);
  for (int t = kLargeSolids; t <= (triggers ? kTriggers : kSolids); ++t) {
    btDbvt& tree = staticRayTrees[static_cast<size_t>(t)];
    if (tree.m_root)
      tree.rayTestInternal(tree.m_root, from, to, inv, signs, length, btVector3(0, 0, 0), btVector3(0, 0, 0), rayStack,
                           leaves);
  }
}

}  // namespace vt
