// Every level's static meshes (road, rails, scenery) get Bullet's own bounds
// and tree from the physics world's cheaper build, to the bit.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/physics/mesh_tree_check.h"

namespace vt::test {
namespace {

class TrackTreesTest : public ContentFixture {};

TEST_F(TrackTreesTest, EveryLevelsMeshesGetBulletsTree) {
  for (int level = 1; level <= 15; ++level) {
    SCOPED_TRACE(level);
    GameObject* lvl = Level(level);
    int meshes = 0;
    for (auto* c : lvl->GetComponentsInChildren<MeshCollider>(true)) {
      if (!c->sharedMesh() || c->convex()) continue;
      ExpectBulletsTree(*c->sharedMesh());
      ++meshes;
    }
    EXPECT_GE(meshes, 1);  // the road at least
    GameObject::Destroy(lvl);
    Frames(1);
  }
}

}  // namespace
}  // namespace vt::test
