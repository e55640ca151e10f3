// Planar mirrors: when they draw, what their camera is given, the recursion
// guard and the texture's re-creation.
#include "race/mirror_script.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

// A 1 x 1 square in the XY plane, facing +Z.
std::shared_ptr<const Mesh> Square() {
  auto m = std::make_shared<Mesh>();
  m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m->colors.assign(4, Color::White());
  m->indices = {0, 2, 1, 0, 3, 2};
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// Counts how often its object is about to be drawn, and by whom.
class DrawSpy final : public Component, public WillRenderListener {
 public:
  int seen = 0;
  int seenInsideAMirror = 0;
  void OnWillRenderObject(const RenderContext&) override {
    ++seen;
    if (MirrorCameraScript::renderingMirror) ++seenInsideAMirror;
  }
};

struct Drawing {
  Camera* camera;
  std::shared_ptr<RenderTexture> texture;
  bool flagSet;
  uint32_t mask;
  float far;
  Vec3 eye;
  bool inverted;
  glm::mat4 projection;
};

class MirrorTest : public EngineFixture {
 protected:
  Camera* viewer = nullptr;
  std::vector<Drawing> drawings;
  // What the drawing camera sees is walked like the renderer walks it, so
  // mirrors inside its view are told they are about to be drawn.
  bool nested = false;

  void SetUp() override {
    GameObject* c = GameObject::Create("Main Camera");
    c->setTag("MainCamera");
    viewer = c->AddComponent<Camera>();
    RenderState::Of(engine()).renderCamera = [this](Camera& cam) {
      drawings.push_back({&cam, cam.targetTexture(), MirrorCameraScript::renderingMirror, cam.cullingMask(),
                          cam.farClipPlane(), CameraView::Of(cam, 1).position, cam.invertCulling(),
                          cam.ProjectionMatrix(1)});
      cam.targetTexture()->MarkRendered();
      if (!nested) return;
      const CameraView view = CameraView::Of(cam, 1);
      NotifyWillRender(CollectMeshDraws(engine(), view), RenderContext{&cam, view, 256, 256});
    };
  }

  // A mirror at `at` facing `facing`, 1 m square.
  GameObject* Mirror(const char* name, Vec3 at, Vec3 facing) {
    GameObject* m = GameObject::Create(name);
    m->AddComponent<MeshRenderer>()->setSharedMesh(Square());
    MakeMirror(*m);
    m->transform().setPosition(at);
    m->transform().setRotation(LookRotation(facing));
    return m;
  }
  static MirrorCameraScript* CameraScript(GameObject* mirror) {
    return mirror->GetComponentInChildren<MirrorCameraScript>(true);
  }

  // The viewer's frame as the renderer would draw it: every visible mirror is told.
  void DrawViewer(int width = 1280, int height = 720) {
    const CameraView view = CameraView::Of(*viewer, static_cast<float>(width) / static_cast<float>(height));
    NotifyWillRender(CollectMeshDraws(engine(), view), RenderContext{viewer, view, width, height});
  }
};

// Two mirrors drawn every second frame take turns; each draws its first
// image at once.
TEST_F(MirrorTest, MirrorsThatShareARefreshTakeTurns) {
  viewer->transform().setPosition({0, 0, -10});
  GameObject* left = Mirror("Left", {-1, 0, 0}, {0, 0, -1});
  GameObject* right = Mirror("Right", {1, 0, 0}, {0, 0, -1});
  for (GameObject* m : {left, right}) m->GetComponent<MirrorScript>()->RefreshFrames = 2;
  Frames(1);
  auto count = [&](GameObject* m) { return CameraScript(m)->texture()->renderCount(); };
  DrawViewer();
  EXPECT_EQ(count(left), 1);
  EXPECT_EQ(count(right), 1);
  std::vector<std::pair<long long, long long>> seen;
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    DrawViewer();
    seen.emplace_back(count(left), count(right));
  }
  // One of the two each frame, in turn: after four frames each drew twice more.
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].first + seen[i].second, seen[i - 1].first + seen[i - 1].second + 1) << "frame " << i;
  EXPECT_EQ(seen.back().first, 3);
  EXPECT_EQ(seen.back().second, 3);
}

TEST_F(MirrorTest, DrawsTheReflectedViewIntoItsTexture) {
  // The viewer 10 m behind a mirror that faces it.
  viewer->transform().setPosition({0, 0, -10});
  GameObject* mirror = Mirror("Mirror", {0, 0, 0}, {0, 0, -1});
  auto* settings = mirror->GetComponent<MirrorScript>();
  settings->FarClipPlane = 150;
  settings->ReflectLayers = 0xffffffffu;
  Frames(1);
  MirrorCameraScript* script = CameraScript(mirror);
  ASSERT_TRUE(script->texture());
  EXPECT_EQ(script->texture()->width(), 768);
  EXPECT_EQ(script->texture()->height(), 768);
  EXPECT_EQ(script->texture()->name().rfind("MirrorRenderTexture_", 0), 0u);

  DrawViewer();
  ASSERT_EQ(drawings.size(), 1u);
  const Drawing& d = drawings[0];
  EXPECT_EQ(d.texture, script->texture());
  EXPECT_TRUE(d.flagSet);
  EXPECT_TRUE(d.inverted);
  EXPECT_FALSE(d.mask & (1u << kMirrorHiddenLayer));
  EXPECT_EQ(d.mask | (1u << kMirrorHiddenLayer), 0xffffffffu);
  EXPECT_FLOAT_EQ(d.far, 150.f);
  // The eye mirrored behind the glass (the plane sits ClipPlaneOffset in front).
  EXPECT_NEAR(d.eye.z, 10.f - 2 * 0.07f, 1e-3f);
  EXPECT_EQ(script->texture()->renderCount(), 1);
  Material& material = mirror->GetComponent<MeshRenderer>()->material();
  EXPECT_FALSE(material.IsKeywordEnabled("MIRROR_RECURSION"));
  EXPECT_EQ(material.mainTexture()->renderTexture, script->texture());
  // Afterwards the camera is as it was and the flag is down.
  Camera* cam = mirror->GetComponentInChildren<Camera>(true);
  EXPECT_FALSE(MirrorCameraScript::renderingMirror);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 1000.f);
  EXPECT_FALSE(cam->invertCulling());
  EXPECT_EQ(cam->cullingMask(), 0xffffffffu);

  // The recursive mode: the viewer's own eye and its projection flipped left to right.
  settings->MirrorRecursion = true;
  DrawViewer();
  ASSERT_EQ(drawings.size(), 2u);
  EXPECT_TRUE(material.IsKeywordEnabled("MIRROR_RECURSION"));
  EXPECT_NEAR(drawings[1].eye.z, -10.f, 1e-4f);
  const glm::mat4 plain = viewer->ProjectionMatrix(1280.f / 720.f);
  EXPECT_FLOAT_EQ(drawings[1].projection[0][0], -plain[0][0]);
  EXPECT_FLOAT_EQ(drawings[1].projection[1][1], plain[1][1]);
  EXPECT_TRUE(drawings[1].inverted);
}

// Two mirrors facing each other: each one's image shows the other, whose
// drawing is refused while the first draws; both still draw in the viewer's frame.
TEST_F(MirrorTest, AMirrorInsideAMirrorDoesNotDraw) {
  viewer->transform().setPosition({0, 0, -10});
  GameObject* a = Mirror("A", {0, 0, 0}, {0, 0, -1});
  // Behind the viewer, seen only in A.
  GameObject* b = Mirror("B", {0, 0, -20}, {0, 0, 1});
  // Put both on a layer mirrors show.
  a->setLayer(0);
  b->setLayer(0);
  auto* spy = b->AddComponent<DrawSpy>();
  nested = true;
  Frames(1);
  DrawViewer();
  // A draws; B, met inside A's image, does not; nothing else recursed.
  EXPECT_EQ(spy->seenInsideAMirror, 1);
  EXPECT_EQ(spy->seen, 1);
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(drawings[0].texture, CameraScript(a)->texture());
  EXPECT_EQ(CameraScript(b)->texture()->renderCount(), 0);
  EXPECT_FALSE(MirrorCameraScript::renderingMirror);

  // Without the guard's flag (no mirror drawing), B draws when the viewer sees it.
  viewer->transform().setPosition({0, 0, -5});
  viewer->transform().setRotation(LookRotation({0, 0, -1}));
  drawings.clear();
  nested = false;
  DrawViewer();
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(drawings[0].texture, CameraScript(b)->texture());
}

TEST_F(MirrorTest, ANewTextureSizeMakesANewTexture) {
  viewer->transform().setPosition({0, 0, -5});
  GameObject* mirror = Mirror("Mirror", {0, 0, 0}, {0, 0, -1});
  Frames(1);
  MirrorCameraScript* script = CameraScript(mirror);
  std::weak_ptr<RenderTexture> first = script->texture();
  const std::string firstName = script->texture()->name();
  DrawViewer();
  mirror->GetComponent<MirrorScript>()->TextureSize = 256;
  DrawViewer();
  ASSERT_EQ(drawings.size(), 2u);
  EXPECT_EQ(drawings[1].texture->width(), 256);
  EXPECT_EQ(drawings[1].texture->height(), 256);
  EXPECT_NE(drawings[1].texture->name(), firstName);
  EXPECT_EQ(mirror->GetComponentInChildren<Camera>(true)->targetTexture(), drawings[1].texture);
  // The surface's material shows the new image.
  TexturePtr shown = mirror->GetComponent<MeshRenderer>()->material().mainTexture();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->renderTexture, drawings[1].texture);
  // Nobody keeps the old one once the last drawing's record lets go.
  drawings.clear();
  EXPECT_TRUE(first.expired());
  // The same size again keeps the texture.
  DrawViewer();
  EXPECT_EQ(drawings.back().texture, script->texture());
  EXPECT_EQ(script->texture()->width(), 256);
}

TEST_F(MirrorTest, SkipsMirrorsThatCannotBeSeen) {
  GameObject* mirror = Mirror("Mirror", {0, 0, 10}, {0, 0, -1});
  Frames(1);
  struct Case {
    const char* what;
    Vec3 viewerAt;
    Vec3 looking;
    bool draws;
  } cases[] = {
      {"in front of the viewer", {0, 0, 0}, {0, 0, 1}, true},
      {"behind the viewer", {0, 0, 0}, {0, 0, -1}, false},
      {"off to the side", {0, 0, 0}, {1, 0, 0}, false},
      {"a pixel or two far away", {0, 0, -3000}, {0, 0, 1}, false},
  };
  viewer->setFarClipPlane(5000);
  for (const Case& c : cases) {
    viewer->transform().setPosition(c.viewerAt);
    viewer->transform().setRotation(LookRotation(c.looking));
    drawings.clear();
    // The renderer would cull an off-screen surface; tell the mirror anyway.
    const CameraView view = CameraView::Of(*viewer, 16.f / 9.f);
    CameraScript(mirror)->RenderMirror(RenderContext{viewer, view, 1280, 720});
    EXPECT_EQ(drawings.size(), c.draws ? 1u : 0u) << c.what;
  }
  // Nor does it draw with its surface's renderer off, or itself disabled.
  viewer->transform().setPosition({0, 0, 0});
  viewer->transform().setRotation(LookRotation({0, 0, 1}));
  drawings.clear();
  mirror->GetComponent<MeshRenderer>()->setEnabled(false);
  CameraScript(mirror)->RenderMirror(RenderContext{viewer, CameraView::Of(*viewer, 16.f / 9.f), 1280, 720});
  mirror->GetComponent<MeshRenderer>()->setEnabled(true);
  CameraScript(mirror)->setEnabled(false);
  CameraScript(mirror)->RenderMirror(RenderContext{viewer, CameraView::Of(*viewer, 16.f / 9.f), 1280, 720});
  EXPECT_TRUE(drawings.empty());
}

// Copies of a template each get their own surface link and texture.
TEST_F(MirrorTest, CopiesDrawTheirOwnImage) {
  GameObject* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  GameObject* mirror = GameObject::Create("Mirror", holder);
  mirror->AddComponent<MeshRenderer>()->setSharedMesh(Square());
  MakeMirror(*mirror);
  mirror->transform().setRotation(LookRotation({0, 0, -1}));
  viewer->transform().setPosition({0, 0, -5});
  GameObject* one = GameObject::Instantiate(*holder);
  GameObject* two = GameObject::Instantiate(*holder);
  one->transform().setPosition({-1, 0, 0});
  two->transform().setPosition({1, 0, 0});
  one->SetActive(true);
  two->SetActive(true);
  Frames(1);
  DrawViewer();
  ASSERT_EQ(drawings.size(), 2u);
  EXPECT_NE(drawings[0].texture, drawings[1].texture);
  EXPECT_NE(drawings[0].camera, drawings[1].camera);
  EXPECT_EQ(CameraScript(mirror)->texture(), nullptr);  // the template never drew
}

}  // namespace
}  // namespace vt::test
