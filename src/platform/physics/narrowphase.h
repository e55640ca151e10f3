#pragma once
// Private to the physics library: contact algorithms that the world's
// dispatcher uses in place of Bullet's own for some pairs of shapes. Each one
// finds the same contacts as Bullet's, with less work.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <memory>

class btCollisionDispatcher;

namespace vt::detail {

// Boxes (a vehicle's body) against triangle meshes and height fields (the
// road, the terrain, the scenery). Bullet walks every triangle within the
// box's axis-aligned bounds and runs a GJK distance query on each, though a
// tilted box's bounds reach far below it, over triangles it never comes near.
// Here each such triangle is first projected onto the box's own axes and the
// triangle's normal: one farther off along any of them than the manifold's
// contact-breaking threshold would only give points the manifold drops, so
// it is skipped. The triangles that are left go through Bullet's own
// per-triangle step in the same order, so the manifold is the same point for
// point.
class Narrowphase {
 public:
  // The largest algorithm here, for the configuration's algorithm pool.
  static int AlgorithmSize();
  // Registers the algorithms with the dispatcher, which must not outlive this.
  explicit Narrowphase(btCollisionDispatcher& dispatcher);
  ~Narrowphase();
  Narrowphase(const Narrowphase&) = delete;
  Narrowphase& operator=(const Narrowphase&) = delete;

 private:
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxConcave_, concaveBox_;
};

}  // namespace vt::detail
