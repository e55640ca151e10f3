// A run that draws nothing builds the same tracks and vehicles, every object,
// collider and trigger alike, with nothing in their renderers' meshes.
#include "content/look_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/vehicle_templates.h"
#include "content_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"

namespace vt::test {
namespace {

struct Built {
  std::vector<std::string> objects;  // one line per object: what the race and the physics see
  int drawnTriangles = 0;            // every renderer's meshes, levels of detail included
};

void Describe(const GameObject& obj, Built& out) {
  std::ostringstream line;
  line << std::hexfloat << obj.Path() << " tag=" << obj.tag() << " layer=" << obj.layer()
       << " active=" << obj.activeSelf();
  const Vec3 p = obj.transform().position();
  line << " at=" << p.x << "," << p.y << "," << p.z;
  if (auto* b = obj.GetComponent<BoxCollider>())
    line << " box=" << b->center().x << "," << b->center().y << "," << b->center().z << "/" << b->size().x << ","
         << b->size().y << "," << b->size().z << (b->isTrigger() ? " trigger" : "");
  if (auto* m = obj.GetComponent<MeshCollider>(); m && m->sharedMesh()) {
    line << " mesh=" << m->sharedMesh()->triangleCount();
    for (const Vec3& v : m->sharedMesh()->vertices) line << ";" << v.x << "," << v.y << "," << v.z;
  }
  if (auto* t = obj.GetComponent<TerrainCollider>(); t && t->terrainData())
    for (float h : t->terrainData()->heights) line << ";" << h;
  if (auto* w = obj.GetComponent<WheelCollider>()) line << " wheel=" << w->radius();
  if (auto* r = obj.GetComponent<MeshRenderer>()) {
    line << " renderer";
    if (r->sharedMesh()) out.drawnTriangles += r->sharedMesh()->triangleCount();
    for (const auto& lod : r->lods())
      if (lod.mesh) out.drawnTriangles += lod.mesh->triangleCount();
  }
  out.objects.push_back(line.str());
  for (const Transform* child : obj.transform().children()) Describe(*child->gameObject(), out);
}

class LookSettingsTest : public ContentFixture {
 protected:
  // A level and the vehicles, built as the race builds them, then removed.
  Built Build(int level) {
    Built out;
    GameObject* lvl = Level(level);
    GameObject* vehicles = GameObject::Create("Vehicles");
    content::MakeVehicleTemplates(vehicles);
    Describe(*lvl, out);
    Describe(*vehicles, out);
    GameObject::Destroy(lvl);
    GameObject::Destroy(vehicles);
    Frames(1);
    return out;
  }
};

TEST_F(LookSettingsTest, WithoutMeshesEveryObjectAndColliderIsTheSame) {
  for (int level : {3, 10}) {
    SCOPED_TRACE(level);
    Built drawn = Build(level);
    engine().AddSubsystem<content::LookSettings>(false);
    Built bare = Build(level);
    engine().AddSubsystem<content::LookSettings>(true);
    EXPECT_GT(drawn.drawnTriangles, 10000);
    EXPECT_EQ(bare.drawnTriangles, 0);
    ASSERT_EQ(drawn.objects.size(), bare.objects.size());
    for (size_t i = 0; i < drawn.objects.size(); ++i) EXPECT_EQ(drawn.objects[i], bare.objects[i]);
  }
}

}  // namespace
}  // namespace vt::test
