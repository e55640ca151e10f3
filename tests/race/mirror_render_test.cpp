// Mirrors drawn by the OpenGL renderer on a real context: what the viewer
// sees in the glass. Skipped when no OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "race/mirror_script.h"
#include "support/engine_fixture.h"
#include "support/gl_test_window.h"

namespace vt::test {
namespace {

struct Rgb {
  int r, g, b;
};

class MirrorRenderTest : public EngineFixture {
 protected:
  void SetUp() override {
    std::string why;
    window = GlTestWindow::Get(&why);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << why;
    renderer = &engine().AddSubsystem<GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer->Init(&error)) << error;
    renderer->SetFramebufferSize(window->width(), window->height());
    RenderSettings::setFog(false);
    GameObject* c = GameObject::Create("Main Camera");
    c->setTag("MainCamera");
    viewer = c->AddComponent<Camera>();
    viewer->setClearFlags(CameraClearFlags::SolidColor);
    viewer->setBackgroundColor(Color::FromRgba8(60, 60, 60));
  }
  void TearDown() override {
    if (renderer) renderer->Shutdown();
  }

  // An unlit box of `size` at `at`, seen from every side.
  static void Block(const char* name, Vec3 at, Vec3 size, Color color) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
      const auto base = static_cast<uint32_t>(m->positions.size());
      for (const Vec3& p : {a, b, c, d}) m->positions.push_back(p);
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    auto v = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
    face(v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1));
    face(v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1));
    face(v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1));
    face(v(1, -1, -1), v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1));
    face(v(1, -1, 1), v(1, -1, -1), v(1, 1, -1), v(1, 1, 1));
    face(v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1));
    m->colors.assign(m->positions.size(), color);
    m->RecalculateNormals();
    m->RecalculateBounds();
    GameObject* o = GameObject::Create(name);
    o->transform().setPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->setSharedMesh(m);
    r->setUnlit(true);
  }

  // A mirror `size` square at `at`, facing the viewer (-Z).
  GameObject* Mirror(Vec3 at, float size) {
    auto m = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    m->positions = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    m->colors.assign(4, Color::White());
    m->indices = {0, 1, 2, 0, 2, 3};
    m->RecalculateNormals();
    m->RecalculateBounds();
    GameObject* o = GameObject::Create("Mirror");
    o->transform().setPosition(at);
    o->transform().setRotation(LookRotation({0, 0, -1}));
    o->AddComponent<MeshRenderer>()->setSharedMesh(m);
    MakeMirror(*o);
    return o;
  }

  static Rgb At(const Picture& p, int x, int y) {
    const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return {px[0], px[1], px[2]};
  }
  // Mostly this primary colour (the glass tints it a little).
  static bool Mostly(Rgb c, char which) {
    const int v = which == 'r' ? c.r : which == 'g' ? c.g : c.b;
    const int others = which == 'r' ? c.g + c.b : which == 'g' ? c.r + c.b : c.r + c.g;
    return v > 150 && others < 60;
  }

  GlTestWindow* window = nullptr;
  GlRenderer* renderer = nullptr;
  Camera* viewer = nullptr;
};

// The viewer stands before a mirror; behind the viewer, a red block to the
// left and a blue one to the right; between the mirror and its reflected
// eye, behind the glass, a green block. The glass shows red on the left and
// blue on the right, and never the green block (the near plane lies on the
// mirror); the blocks themselves are out of the viewer's sight.
TEST_F(MirrorRenderTest, TheGlassShowsWhatIsBehindTheViewerAndNothingBehindTheGlass) {
  viewer->transform().setPosition({0, 0, 0});
  Mirror({0, 0, 10}, 8);
  Block("red behind left", {-3, 0, -4}, {4, 6, 1}, {1, 0, 0, 1});
  Block("blue behind right", {3, 0, -4}, {4, 6, 1}, {0, 0, 1, 1});
  Block("green behind the glass", {0, 0, 14}, {20, 20, 1}, {0, 1, 0, 1});
  Frames(2);  // the mirror's Start, then a drawn frame
  const Picture p = renderer->ReadPixels();
  const int cx = window->width() / 2, cy = window->height() / 2;
  // The glass spans about 125 px either side of the centre; seen through
  // it, 24 m off, the blocks span about 13 to 63 px either side.
  EXPECT_TRUE(Mostly(At(p, cx - 35, cy), 'r')) << "red belongs on the left of the glass";
  EXPECT_TRUE(Mostly(At(p, cx + 35, cy), 'b')) << "blue belongs on the right of the glass";
  EXPECT_FALSE(Mostly(At(p, cx - 100, cy), 'r')) << "nothing else in the glass";
  for (int x : {cx - 110, cx, cx + 110})
    EXPECT_FALSE(Mostly(At(p, x, cy - 110), 'g')) << "the green block lies behind the glass, x " << x;
  // Beside the glass the viewer sees the green block itself.
  EXPECT_TRUE(Mostly(At(p, cx - 180, cy), 'g')) << "beside the glass the viewer sees the green block";
  EXPECT_GE(renderer->stats().scene.targetRenders, 1);
}

// A mirror off the screen or turned away costs no drawing.
TEST_F(MirrorRenderTest, MirrorsOutOfSightDoNotDraw) {
  GameObject* mirror = Mirror({0, 0, 10}, 4);
  Frames(2);
  EXPECT_EQ(renderer->stats().scene.targetRenders, 1);
  viewer->transform().setRotation(LookRotation({0, 0, -1}));
  Frames(1);
  EXPECT_EQ(renderer->stats().scene.targetRenders, 0);
  viewer->transform().setRotation(LookRotation({0, 0, 1}));
  viewer->transform().setPosition({0, 0, 20});  // behind the glass
  viewer->transform().setRotation(LookRotation({0, 0, -1}));
  Frames(1);
  EXPECT_EQ(renderer->stats().scene.targetRenders, 0);
  EXPECT_GT(mirror->GetComponentInChildren<MirrorCameraScript>(true)->texture()->renderCount(), 0);
}

}  // namespace
}  // namespace vt::test
