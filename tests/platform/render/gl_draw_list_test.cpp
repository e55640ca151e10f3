// What a camera sees: orientation of the view, frustum culling, levels of detail.
#include "platform/render/gl_draw_list.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

// Builds small scenes of boxes around one camera and checks which of them reach the draw list, in
// what order, and with which mesh and tint. The fixture creates the camera before each test; boxes
// are then placed in the engine, and the list is collected through a view computed at that moment,
// so objects and camera must be in position first. The orientation test skips the list and
// projects points through the view's matrix, while the last test checks a bare frustum without an
// engine.
std::shared_ptr<const Mesh> Cube(float half, int extraTriangles = 0) {
  auto m = std::make_shared<Mesh>();
  // The bits of the corner number pick the signs of x, y and z: corner 5 (binary 101) is +x, -y,
  // +z.
  for (int i = 0; i < 8; ++i)
    m->positions.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
  m->colors.assign(8, Color::White());
  // Just the two faces across z are filled, four triangles in all; the triangle counts expected
  // below depend on this.
  m->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7};
  // The extra triangles reuse existing corners, so they raise the count without changing the
  // bounds.
  for (int i = 0; i < extraTriangles; ++i) m->indices.insert(m->indices.end(), {0, 4, 1});
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

class DrawListTest : public EngineFixture {
 protected:
  Camera* cam = nullptr;
  void SetUp() override {
    GameObject* c = GameObject::Create("Main Camera");
    c->setTag("MainCamera");
    cam = c->AddComponent<Camera>();
  }
  MeshRenderer* Box(const char* name, Vec3 at) {
    GameObject* o = GameObject::Create(name);
    o->transform().setPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->setSharedMesh(Cube(1));
    return r;
  }
  std::vector<MeshDraw> Draws(DrawListStats* stats = nullptr) {
    return CollectMeshDraws(engine(), CameraView::Of(*cam, 16.f / 9.f), stats);
  }
};

// A point to the camera's right lands right of the screen's centre and one
// above it lands above: the engine's left-handed frame is not mirrored.
TEST_F(DrawListTest, ViewIsNotMirrored) {
  struct Case {
    Vec3 cameraPos;
    Vec3 cameraEuler;
    Vec3 point;
    float wantX;  // sign of the normalised device x, 0 for the centre
    float wantY;
  };
  // In the last case the camera looks along -Z, so its right is -X: a point 10 ahead and 2 towards
  // -X must come out at positive x.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {2, 0, 10}, 1, 0},
      {{0, 0, 0}, {0, 0, 0}, {-2, 0, 10}, -1, 0},
      {{0, 0, 0}, {0, 0, 0}, {0, 2, 10}, 0, 1},
      // Turned to face +X: the old forward (+Z) is now on the left.
      {{0, 0, 0}, {0, 90, 0}, {10, 0, 2}, -1, 0},
      {{5, 3, -4}, {0, 180, 0}, {5 - 2, 3, -14}, 1, 0},
  };
  for (const Case& c : cases) {
    cam->transform().setPosition(c.cameraPos);
    cam->transform().setEulerAngles(c.cameraEuler);
    CameraView v = CameraView::Of(*cam, 16.f / 9.f);
    Vec4 clip = v.viewProjection() * Vec4(c.point, 1);
    // Dividing by a negative w would flip both signs and let a mirrored view pass.
    ASSERT_GT(clip.w, 0) << "the point is in front of the camera";
    Vec2 ndc = Vec2(clip) / clip.w;
    // Rotations leave rounding residue, so values within 1e-4 of the centre count as zero.
    auto sign = [](float f) { return std::abs(f) < 1e-4f ? 0.f : f > 0 ? 1.f : -1.f; };
    EXPECT_EQ(sign(ndc.x), c.wantX) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_EQ(sign(ndc.y), c.wantY) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
}

TEST_F(DrawListTest, CullsWhatTheFrustumMisses) {
  Box("ahead", {0, 0, 20});
  Box("behind", {0, 0, -20});
  Box("far left", {-200, 0, 20});
  Box("past the far plane", {0, 0, 1200});
  Box("straddling the near plane", {0, 0, 0.5f});
  Box("hidden", {0, 0, 30})->setEnabled(false);
  GameObject* off = Box("inactive", {0, 0, 40})->gameObject();
  off->SetActive(false);

  DrawListStats stats;
  auto draws = Draws(&stats);
  // Seven boxes less the disabled and the inactive one, which are not counted even as culled.
  EXPECT_EQ(stats.renderers, 5);
  EXPECT_EQ(stats.culled, 3);
  ASSERT_EQ(draws.size(), 2u);
  // Nearest first.
  EXPECT_LT(draws[0].distance, draws[1].distance);
  // Two boxes survive, at four triangles each.
  EXPECT_EQ(stats.triangles, 8);
}

TEST_F(DrawListTest, BeyondTheGivenDistanceIsCulled) {
  Box("near", {0, 0, 50});
  Box("in the fog", {0, 0, 400});
  DrawListStats stats;
  auto draws = CollectMeshDraws(engine(), CameraView::Of(*cam, 16.f / 9.f), &stats, 300);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(stats.culled, 1);
  // A mesh reaching back within the distance stays.
  GameObject* wide = Box("long", {0, 0, 400})->gameObject();
  // Stretched 120 times, the box spans z 280 to 520 and so crosses the limit of 300, though its
  // centre lies beyond it.
  wide->transform().setLocalScale({1, 1, 120});
  EXPECT_EQ(CollectMeshDraws(engine(), CameraView::Of(*cam, 16.f / 9.f), nullptr, 300).size(), 2u);
}

TEST_F(DrawListTest, FarMeshBeyondItsDistanceAndTintCarried) {
  MeshRenderer* near = Box("near", {0, 0, 10});
  MeshRenderer* far = Box("far", {0, 0, 300});
  auto lod = Cube(1, 0);
  auto detailed = Cube(1, 100);
  // Both boxes share the same pair of meshes, so distance alone decides: 10 is under the switch at
  // 100, 300 is past it.
  for (MeshRenderer* r : {near, far}) {
    r->setSharedMesh(detailed);
    r->setFarMesh(lod, 100);
  }
  far->setColor({1, 0, 0, 0.5f});
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].mesh, detailed);
  EXPECT_EQ(draws[1].mesh, lod);
  EXPECT_EQ(draws[1].tint, (Color{1, 0, 0, 0.5f}));
}

TEST_F(DrawListTest, NullRendererCountsFramesAndSeesTheMainCamerasView) {
  Box("ahead", {0, 0, 20});
  Box("behind", {0, 0, -20});
  NullRenderer& r = NullRenderer::Of(engine());
  Frames(3);
  EXPECT_EQ(r.frames(), 3);
  DrawListStats s = r.MainCameraView();
  EXPECT_EQ(s.drawn, 1);
  EXPECT_EQ(s.culled, 1);
}

TEST(FrustumTest, BoxTouchingAPlaneCounts) {
  // This matrix makes the frustum a cube from -1 to 1 on each axis, so boxes starting at x 0.9 and
  // 1.1 fall just either side of its face.
  Frustum f = Frustum::FromMatrix(glm::ortho(-1.f, 1.f, -1.f, 1.f, -1.f, 1.f));
  EXPECT_TRUE(f.Intersects({{0.9f, 0, 0}, {3, 1, 1}}));
  EXPECT_FALSE(f.Intersects({{1.1f, 0, 0}, {3, 1, 1}}));
  EXPECT_TRUE(f.Intersects({{-5, -5, -5}, {5, 5, 5}}));  // the frustum inside the box
}

}  // namespace
}  // namespace vt::test
