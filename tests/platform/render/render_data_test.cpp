// The scene data a renderer draws: meshes, mesh renderers, cameras and the sky.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_material.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

class RenderDataTest : public EngineFixture {};

// The corner order decides which way the normal points: (0,0,0), (0,0,1), (1,0,0) gives +Y.
// Positions and indices have to be in place before the normals and bounds are computed from them.
Mesh Triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  Mesh m;
  m.positions = {a, b, c};
  m.colors.assign(3, Color::White());
  m.indices = {0, 1, 2};
  m.RecalculateNormals();
  m.RecalculateBounds();
  return m;
}

TEST_F(RenderDataTest, MeshNormalsBoundsAndAppend) {
  Mesh m = Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  EXPECT_NEAR(m.normals[0].y, 1.f, 1e-6f);
  EXPECT_TRUE(m.IsValid());
  Mesh other = Triangle({5, 2, 5}, {5, 2, 6}, {6, 2, 5});
  // The second triangle's vertices go in after our three, so its index 0 becomes 3, and the bounds
  // grow to enclose both triangles.
  m.Append(other);
  EXPECT_EQ(m.vertexCount(), 6);
  EXPECT_EQ(m.triangleCount(), 2);
  EXPECT_EQ(m.indices[3], 3u);  // shifted past our vertices
  EXPECT_EQ(m.bounds.min, Vec3(0, 0, 0));
  EXPECT_EQ(m.bounds.max, Vec3(6, 2, 6));
  EXPECT_TRUE(m.IsValid());
  // The vertices are numbered 0 to 5, so 7 points past the end; a seventh index also leaves an
  // incomplete triangle.
  m.indices.push_back(7);
  EXPECT_FALSE(m.IsValid());
}

TEST_F(RenderDataTest, RendererWorldBoundsAndFarMesh) {
  auto near = std::make_shared<const Mesh>(Triangle({0, 0, 0}, {0, 0, 2}, {4, 0, 0}));
  auto far = std::make_shared<const Mesh>(Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  GameObject* g = GameObject::Create("Thing");
  g->transform().setPosition({10, 0, 0});
  g->transform().setEulerAngles({0, 90, 0});  // +X becomes -Z
  auto* r = g->AddComponent<MeshRenderer>();
  r->setSharedMesh(near);
  // The turn takes the corner (0,0,2) to +X and (4,0,0) to -Z. With the position added, x runs
  // from 10 to 12 and z from -4 to 0.
  Bounds b = r->worldBounds();
  EXPECT_NEAR(b.min.x, 10, 1e-4f);
  EXPECT_NEAR(b.max.x, 12, 1e-4f);
  EXPECT_NEAR(b.min.z, -4, 1e-4f);
  EXPECT_NEAR(b.max.z, 0, 1e-4f);
  // With no other level set, the shared mesh is drawn at whatever distance.
  EXPECT_EQ(r->MeshAt(500), near);
  r->setFarMesh(far, 100);
  EXPECT_EQ(r->MeshAt(50), near);
  EXPECT_EQ(r->MeshAt(500), far);
  // Levels in any order; an empty one hides the object from its distance on.
  auto farther = std::make_shared<const Mesh>(Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 1}));
  // Sorted, the levels start at 100, 300 and 600. A level takes over only beyond its distance, so
  // exactly 100 still gives the near mesh, 450 falls to the 300 level, and 601 gives no mesh at
  // all.
  r->setLods({{nullptr, 600}, {farther, 300}, {far, 100}});
  EXPECT_EQ(r->MeshAt(100), near);
  EXPECT_EQ(r->MeshAt(150), far);
  EXPECT_EQ(r->MeshAt(450), farther);
  EXPECT_EQ(r->MeshAt(601), nullptr);
}

TEST_F(RenderDataTest, MainCameraPrefersTheTaggedEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* first = GameObject::Create("A")->AddComponent<Camera>();
  // Without a tagged camera, an enabled untagged one serves as the main camera.
  EXPECT_EQ(Camera::main(), first);
  GameObject* tagged = GameObject::Create("B");
  tagged->setTag("MainCamera");
  auto* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  main->setEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  // The object is switched off before its camera is enabled again, so the last check sees an
  // enabled component on an inactive object: that must not count as the main camera either.
  tagged->SetActive(false);
  main->setEnabled(true);
  EXPECT_EQ(Camera::main(), first);
}

TEST_F(RenderDataTest, CameraLooksAlongItsForward) {
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->transform().setPosition({0, 2, 0});
  cam->transform().setEulerAngles({0, 90, 0});  // facing +X
  // The point is at the camera's own height and ten units along +X, so it lies straight ahead on
  // the view axis.
  Vec4 ahead = cam->ViewMatrix() * Vec4(10, 2, 0, 1);
  EXPECT_NEAR(ahead.z, -10, 1e-4f);                    // in front of a GL camera is -Z
  Vec4 right = cam->ViewMatrix() * Vec4(0, 2, -3, 1);  // facing +X, -Z is on the right
  EXPECT_NEAR(right.x, 3, 1e-4f);
}

TEST_F(RenderDataTest, SkyIsKeptPerEngine) {
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  auto sky = std::make_shared<SkyMaterial>();
  sky->top = Color::FromRgba8(1, 2, 3);
  RenderSettings::setSkybox(sky);
  EXPECT_EQ(RenderSettings::skybox(), sky);
  // effectiveSky follows the sky that was set; with none set, as in the second engine below, it
  // falls back to a default SkyMaterial.
  EXPECT_EQ(RenderSettings::effectiveSky().top, sky->top);
  {
    // While it lives, this second engine is the one RenderSettings reads, and it starts without a
    // sky. The end of the scope destroys it, and the first engine's sky must then be back.
    Engine other;
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_EQ(RenderSettings::effectiveSky().top, SkyMaterial{}.top);
  }
  EXPECT_EQ(RenderSettings::skybox(), sky);
}

// A copy of a template shares its material until it asks for its own; a
// renderer's own material starts as a copy of the shared one, values and
// keywords included, and changes to it reach no other renderer.
TEST_F(RenderDataTest, MaterialsAreSharedUntilARendererTakesItsOwn) {
  auto shared = std::make_shared<Material>();
  shared->SetFloat("_Width", 0.2f);
  shared->EnableKeyword("MIRROR_RECURSION");
  GameObject* tmpl = GameObject::Create("Template");
  tmpl->AddComponent<MeshRenderer>()->setSharedMaterial(shared);
  GameObject* a = GameObject::Instantiate(*tmpl);
  GameObject* b = GameObject::Instantiate(*tmpl);
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->sharedMaterial(), shared);
  EXPECT_EQ(rb->sharedMaterial(), shared);

  // The call itself makes the copy, so merely asking for material() ends the sharing. Code that
  // only reads should go through sharedMaterial().
  Material& own = ra->material();
  EXPECT_NE(ra->sharedMaterial(), shared);
  EXPECT_FLOAT_EQ(own.GetFloat("_Width"), 0.2f);
  EXPECT_TRUE(own.IsKeywordEnabled("MIRROR_RECURSION"));
  // Both a value and a keyword are changed, since each could leak back into the shared material
  // separately; the checks below find 0.2 and the keyword still there.
  own.SetFloat("_Width", 0.5f);
  own.SetKeyword("MIRROR_RECURSION", false);
  EXPECT_EQ(&ra->material(), &own) << "asked again, the same own material";
  EXPECT_FLOAT_EQ(shared->GetFloat("_Width"), 0.2f);
  EXPECT_TRUE(shared->IsKeywordEnabled("MIRROR_RECURSION"));
  EXPECT_EQ(rb->sharedMaterial(), shared);

  // A copy of a renderer that owns its material shares that one at first.
  GameObject* c = GameObject::Instantiate(*a);
  auto* rc = c->GetComponent<MeshRenderer>();
  EXPECT_EQ(rc->sharedMaterial(), ra->sharedMaterial());
  // Asking for the copy's material splits it off in turn: 0.9 goes to the new one, and the
  // material `own` refers to keeps its 0.5.
  rc->material().SetFloat("_Width", 0.9f);
  EXPECT_FLOAT_EQ(own.GetFloat("_Width"), 0.5f);
}

TEST_F(RenderDataTest, MaterialValuesHaveFallbacksAndKeywordsBecomeDefines) {
  Material m;
  // The second argument is returned when the property was never set.
  EXPECT_FLOAT_EQ(m.GetFloat("_TimeController", 7), 7);
  EXPECT_FALSE(m.HasProperty("_MainTex"));
  auto tex = std::make_shared<Texture>();
  // The main texture is stored under the name "_MainTex", so the generic getters find it as well.
  m.setMainTexture(tex);
  m.SetColor("_Tint", {1, 0, 0, 1});
  m.SetVector("_Offset", {1, 2, 3, 4});
  EXPECT_EQ(m.GetTexture("_MainTex"), tex);
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_EQ(m.GetColor("_Tint"), (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(m.GetVector("_Offset").w, 4);

  const std::string src = "#version 330 core\nvoid main() {}\n";
  // GLSL wants #version ahead of everything but comments and blank space, so the defines go right
  // after that line. They come out in sorted order, though B_KEY was given first, so the same set
  // of keywords yields the same source.
  EXPECT_EQ(GlMaterials::WithKeywords(src, {"B_KEY", "A_KEY"}),
            "#version 330 core\n#define A_KEY 1\n#define B_KEY 1\nvoid main() {}\n");
  // The first has a space and a line break, which would put a directive of its own into the
  // shader; the second starts with a digit. With both dropped, the source comes back unchanged.
  EXPECT_EQ(GlMaterials::WithKeywords(src, {"bad key\n#error", "9X"}), src) << "not identifiers: left out";
}

}  // namespace
}  // namespace vt::test
