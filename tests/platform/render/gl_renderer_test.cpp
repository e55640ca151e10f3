// The OpenGL renderer on a real context (Mesa's software rasteriser under
// Xvfb, or SDL's offscreen driver): what lands on which pixels. Skipped when
// no OpenGL 3.3 context can be made.
#include "platform/render/gl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

struct Rgb {
  int r, g, b;
};

// A mesh shader's vertex stage that only places the mesh.
const char* const kPlaceOnlyVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Just before its object is drawn, draws `camera` (into its texture) in the
// colour it is given.
class ImagePainter final : public Component, public WillRenderListener {
 public:
  Camera* camera = nullptr;
  Color color = Color::Black();
  void OnWillRenderObject(const RenderContext&) override {
    camera->setBackgroundColor(color);
    camera->Render();
  }
};

// Every case on both kinds of window the game opens: with a depth buffer
// (the 3D pass at full resolution drawn straight into it) and without one
// (the 3D pass always into a target of its own, then put on the window).
class GlRendererTest : public EngineFixture, public ::testing::WithParamInterface<int> {
 protected:
  static void OpenWindow(int depthBits) {
    CloseWindow();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    window_ = SDL_CreateWindow("test", 0, 0, 640, 360, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    windowDepthBits_ = depthBits;
  }
  static void CloseWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
  }
  static void TearDownTestSuite() { CloseWindow(); }
  void SetUp() override {
    if (!window_ || windowDepthBits_ != GetParam()) OpenWindow(GetParam());
    if (!context_) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
    SDL_GL_MakeCurrent(window_, context_);
    renderer = &engine().AddSubsystem<GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer->Init(&error)) << error;
    renderer->SetFramebufferSize(640, 360);
  }
  void TearDown() override {
    if (renderer) renderer->Shutdown();
  }

  Picture Draw() {
    Frames(1);
    return renderer->ReadPixels();
  }
  static Rgb At(const Picture& p, int x, int y) {
    const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return {px[0], px[1], px[2]};
  }
  static bool Near(Rgb a, Rgb b, int tol = 12) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  static Rgb Of(const Color& c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
  }

  Camera* MakeCamera() {
    GameObject* c = GameObject::Create("Main Camera");
    c->setTag("MainCamera");
    return c->AddComponent<Camera>();
  }
  // A square facing the camera (its front towards -Z), `half` wide, unlit.
  MeshRenderer* Square(const char* name, Vec3 at, float half, Color color, bool reversed = false) {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
    m->colors.assign(4, color);
    // Front: (b - a) x (c - a) points at the camera, -Z.
    m->indices = reversed ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    m->RecalculateNormals();
    m->RecalculateBounds();
    GameObject* o = GameObject::Create(name);
    o->transform().setPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->setSharedMesh(m);
    r->setUnlit(true);
    return r;
  }

  GlRenderer* renderer = nullptr;
  static inline SDL_Window* window_ = nullptr;
  static inline SDL_GLContext context_ = nullptr;
  static inline int windowDepthBits_ = -1;
};

TEST_P(GlRendererTest, RightIsRightUpIsUpAndBackFacesAreCulled) {
  RenderSettings::setFog(false);
  Camera* cam = MakeCamera();
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor(Color::Black());
  Square("red right", {3, 0, 10}, 1, {1, 0, 0, 1});
  Square("blue left", {-3, 0, 10}, 1, {0, 0, 1, 1});
  Square("green up", {0, 3, 10}, 1, {0, 1, 0, 1});
  Square("seen from behind", {0, -3, 10}, 1, {1, 1, 1, 1}, /*reversed=*/true);
  Picture p = Draw();
  ASSERT_EQ(p.width, 640);
  // 60 degrees vertical over 360 px: 3 m at 10 m is about 93 px off centre.
  EXPECT_TRUE(Near(At(p, 320 + 93, 180), {255, 0, 0})) << "red belongs on the right";
  EXPECT_TRUE(Near(At(p, 320 - 93, 180), {0, 0, 255})) << "blue belongs on the left";
  EXPECT_TRUE(Near(At(p, 320, 180 - 93), {0, 255, 0})) << "green belongs above";
  EXPECT_TRUE(Near(At(p, 320, 180 + 93), {0, 0, 0})) << "a triangle's back is not drawn";
  EXPECT_EQ(renderer->stats().scene.drawn, 4);
}

TEST_P(GlRendererTest, SkyGradientSunLightAndFog) {
  auto sky = std::make_shared<SkyMaterial>();
  sky->top = Color::FromRgba8(0, 0, 200);
  sky->horizon = Color::FromRgba8(200, 200, 200);
  sky->ground = Color::FromRgba8(0, 100, 0);
  sky->sunDirection = {0, 0, 1};  // travelling the way the camera looks: onto faces turned to it
  sky->sunColor = Color::White();
  sky->ambient = Color::Black();
  sky->fogColor = Color::FromRgba8(255, 0, 255);
  sky->fogStart = 100;
  sky->fogEnd = 200;
  RenderSettings::setSkybox(sky);
  RenderSettings::setFog(true);
  Camera* cam = MakeCamera();
  cam->transform().setEulerAngles({0, 0, 0});
  MeshRenderer* lit = Square("lit", {-2, 0, 10}, 1, {1, 1, 1, 1});
  lit->setUnlit(false);
  Square("in the fog", {0, 0, 150}, 20, {0, 0, 0, 1});
  Picture p = Draw();

  EXPECT_TRUE(Near(At(p, 320 - 62, 180), {255, 255, 255}, 16)) << "full sun on a face turned to it";
  EXPECT_TRUE(Near(At(p, 320, 210), {134, 0, 134}, 20)) << "half way into the fog";
  // Looking level: blue overhead, grey at the horizon, green below.
  Rgb top = At(p, 320, 2), bottom = At(p, 320, 357);
  EXPECT_GT(top.b, top.r + 40);
  EXPECT_GT(bottom.g, bottom.r + 30);
}

// At half scale the scene is drawn at half the resolution and stretched
// over the whole frame; the interface stays sharp, drawn at full resolution.
TEST_P(GlRendererTest, AtHalfScaleTheSceneIsStretchedAndTheInterfaceStaysSharp) {
  RenderSettings::setFog(false);
  Camera* cam = MakeCamera();
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor(Color::Black());
  Square("red right", {3, 0, 10}, 1, {1, 0, 0, 1});
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  // 641 canvas units from the left: pixel 320.5 of 640, an edge between two pixels.
  UI::CreateRect("Bar", canvas, {641, 0, 2, 720})->AddComponent<Image>()->color = {0, 1, 0, 1};
  renderer->setRenderScale(0.5f);
  Picture p = Draw();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 360);
  EXPECT_FLOAT_EQ(renderer->stats().renderScale, 0.5f);
  EXPECT_TRUE(Near(At(p, 320 + 93, 180), {255, 0, 0})) << "the scene fills the frame";
  EXPECT_TRUE(Near(At(p, 320 - 93, 180), {0, 0, 0}));
  // One canvas unit is half a pixel: the bar covers exactly pixel 320 and
  // its neighbours show none of it, as a half-resolution bar would.
  EXPECT_TRUE(Near(At(p, 320, 100), {0, 255, 0}));
  EXPECT_TRUE(Near(At(p, 319, 100), {0, 0, 0}, 40));
  EXPECT_TRUE(Near(At(p, 322, 100), {0, 0, 0}, 40));
  renderer->setRenderScale(1);
  Draw();
  EXPECT_FLOAT_EQ(renderer->stats().renderScale, 1.f);
}

// Whatever the scale and the frame's size, the 3D picture reaches every
// pixel of the frame (nothing else clears the window).
TEST_P(GlRendererTest, TheSceneCoversTheWholeFrameAtEveryScale) {
  Camera* cam = MakeCamera();
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor(Color::FromRgba8(0, 200, 0));
  struct Case {
    int width, height;
    float scale;
  };
  for (Case c : {Case{640, 360, 1}, Case{640, 360, 0.5f}, Case{640, 360, 0.75f}, Case{639, 359, 0.5f}}) {
    renderer->SetFramebufferSize(c.width, c.height);
    renderer->setRenderScale(c.scale);
    Picture p = Draw();
    ASSERT_EQ(p.width, c.width);
    EXPECT_EQ(renderer->stats().sceneInWindow, GetParam() > 0 && c.scale == 1) << "straight in at full size";
    int other = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) other += !Near(At(p, x, y), {0, 200, 0}, 2);
    EXPECT_EQ(other, 0) << c.width << "x" << c.height << " at " << c.scale;
  }
}

// With a skybox camera nothing clears the frame first: the sky reaches every
// pixel that nothing nearer covers, so what moved away leaves no trace.
TEST_P(GlRendererTest, TheSkyCoversWhatNothingElseDoes) {
  RenderSettings::setFog(false);
  MakeCamera()->setClearFlags(CameraClearFlags::Skybox);
  MeshRenderer* square = Square("red", {0, 0, 10}, 2, {1, 0, 0, 1});
  EXPECT_TRUE(Near(At(Draw(), 320, 180), {255, 0, 0}));
  square->gameObject()->transform().setPosition({0, 0, -10});
  const Picture p = Draw();
  int red = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) red += Near(At(p, x, y), {255, 0, 0}, 60);
  EXPECT_EQ(red, 0);
  EXPECT_EQ(renderer->stats().scene.drawn, 0);
}

// A camera drawn into a texture during the frame (a mirror's image, drawn
// as its glass is about to be) shows on the surface sampling it in that same
// frame, frame after frame.
TEST_P(GlRendererTest, AnImageDrawnDuringTheFrameShowsInThatFrame) {
  RenderSettings::setFog(false);
  Camera* cam = MakeCamera();
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor(Color::Black());
  auto* imageCamera = GameObject::Create("Image Camera")->AddComponent<Camera>();
  imageCamera->setClearFlags(CameraClearFlags::SolidColor);
  imageCamera->setCullingMask(0);  // its background alone
  auto target = std::make_shared<RenderTexture>("image", 16, 16);
  imageCamera->setTargetTexture(target);

  auto shader = std::make_shared<Shader>();
  shader->name = "test/image";
  shader->vertexSource = kPlaceOnlyVs;
  shader->fragmentSource = R"(#version 330 core
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vec2(0.5)); }
)";
  auto image = std::make_shared<Texture>();
  image->renderTexture = target;
  MeshRenderer* glass = Square("glass", {0, 0, 10}, 2, {1, 1, 1, 1});
  glass->setSharedMaterial(std::make_shared<Material>(shader));
  glass->material().setMainTexture(image);
  glass->setNotifiesWillRender(true);
  auto* painter = glass->gameObject()->AddComponent<ImagePainter>();
  painter->camera = imageCamera;
  Square("in front of the glass", {-2, 0, 9}, 0.5f, {0, 0, 1, 1});

  for (Color c : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{1, 1, 0, 1}}) {
    painter->color = c;
    const Picture p = Draw();
    EXPECT_TRUE(Near(At(p, 320, 180), Of(c))) << "this frame's image";
    EXPECT_TRUE(Near(At(p, 320 - 69, 180), {0, 0, 255})) << "and what stands in front of it";
    EXPECT_EQ(renderer->stats().scene.targetRenders, 1);
  }
  EXPECT_EQ(target->renderCount(), 3);
}

// The interface lives in a layer that a frame redraws only where its items
// changed: a still interface costs no drawing, and a changed label shows
// at once while the rest keeps its pixels.
TEST_P(GlRendererTest, TheInterfaceLayerIsRedrawnWhereALabelChanges) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* bar = UI::CreateRect("Bar", canvas, {0, 0, 1280, 100})->AddComponent<Image>();
  bar->color = {0, 0, 1, 1};
  auto* label = UI::CreateRect("Label", canvas, {900, 460, 380, 260})->AddComponent<Text>();
  label->text = "1";
  label->fontSize = 100;
  label->bold = true;
  label->color = {1, 1, 0, 1};
  label->alignment = TextAnchor::MiddleCenter;
  auto yellow = [&](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        Rgb c = At(p, x, y);
        n += c.r > 200 && c.g > 200 && c.b < 60;
      }
    return n;
  };
  Picture first = Draw();
  EXPECT_GT(renderer->stats().uiTilesRedrawn, 0);
  const int ones = yellow(first);
  EXPECT_GT(ones, 50);

  Picture again = Draw();
  EXPECT_EQ(renderer->stats().uiTilesRedrawn, 0) << "nothing changed";
  EXPECT_EQ(again.rgba, first.rgba) << "and the layer still shows all of it";

  label->text = "888";
  Picture changed = Draw();
  const RenderStats& s = renderer->stats();
  EXPECT_GT(s.uiTilesRedrawn, 0);
  EXPECT_LT(s.uiTilesRedrawn, s.uiTilesShown) << "the bar's tiles keep their pixels";
  EXPECT_GT(yellow(changed), ones * 2) << "the new text is on the frame";
  EXPECT_TRUE(Near(At(changed, 100, 20), {0, 0, 255}));

  bar->color = {1, 0, 0, 1};
  EXPECT_TRUE(Near(At(Draw(), 100, 20), {255, 0, 0})) << "a new colour is a change too";
  label->text = "";
  EXPECT_EQ(yellow(Draw()), 0) << "a text taken away leaves nothing behind";
}

TEST_P(GlRendererTest, InterfaceIsLetterboxedFilledAndTinted) {
  renderer->SetFramebufferSize(360, 360);  // a square: the canvas is 281 px tall, 39 px bars
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* left = UI::CreateRect("Left", canvas, {0, 0, 640, 720})->AddComponent<Image>();
  left->color = {0, 1, 0, 1};
  auto* gauge = UI::CreateRect("Gauge", canvas, {640, 0, 640, 360})->AddComponent<Image>();
  gauge->color = {1, 0, 0, 1};
  gauge->type = ImageType::Filled;
  gauge->setFillAmount(0.5f);
  auto* faint = UI::CreateRect("Faint", canvas, {640, 360, 640, 360})->AddComponent<Image>();
  faint->color = {1, 1, 1, 0.5f};
  Picture p = Draw();
  ASSERT_EQ(p.width, 360);
  const float s = 360.f / 1280, top = (360 - 720 * s) / 2;
  auto px = [&](float cx, float cy) { return At(p, static_cast<int>(cx * s), static_cast<int>(top + cy * s)); };
  EXPECT_TRUE(Near(px(320, 360), {0, 255, 0}));
  EXPECT_FALSE(Near(At(p, 90, 5), {0, 255, 0})) << "the bar above the canvas is not drawn over";
  EXPECT_TRUE(Near(px(700, 180), {255, 0, 0})) << "the filled half";
  EXPECT_FALSE(Near(px(1200, 180), {255, 0, 0})) << "the empty half";
  Rgb half = px(960, 540);  // half white over the dark clear colour
  EXPECT_GT(half.r, 120);
  EXPECT_LT(half.r, 160);
}

TEST_P(GlRendererTest, TextsAreDrawnInTheirColourWhereTheirAnchorSays) {
  renderer->SetFramebufferSize(640, 360);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* t = UI::CreateRect("Label", canvas, {0, 0, 1280, 720})->AddComponent<Text>();
  t->text = "HELLO";
  t->fontSize = 120;
  t->bold = true;
  t->color = {1, 1, 0, 1};
  t->alignment = TextAnchor::LowerRight;
  Picture p = Draw();
  int yellowRight = 0, yellowLeft = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgb c = At(p, x, y);
      if (c.r > 200 && c.g > 200 && c.b < 60) ++(x > 320 && y > 180 ? yellowRight : yellowLeft);
    }
  EXPECT_GT(yellowRight, 500);
  EXPECT_EQ(yellowLeft, 0);
  EXPECT_GE(renderer->stats().cachedTexts, 1);
}

// A mesh drawn with a shader of the game's own: it reads the material's
// colour and float by name, and a keyword switches its variant.
TEST_P(GlRendererTest, MeshMaterialsBindValuesByNameAndKeywordsPickTheVariant) {
  RenderSettings::setFog(false);
  Camera* cam = MakeCamera();
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor(Color::Black());
  auto shader = std::make_shared<Shader>();
  shader->name = "test/flat";
  shader->kind = ShaderKind::Mesh;
  shader->vertexSource = kPlaceOnlyVs;
  shader->fragmentSource = R"(#version 330 core
uniform vec4 _Color;
uniform float _Scale;
out vec4 fragColor;
void main() {
#ifdef GREEN_ONLY
  fragColor = vec4(0.0, _Color.g * _Scale, 0.0, 1.0);
#else
  fragColor = _Color * _Scale;
#endif
}
)";
  Square("plain", {-3, 0, 10}, 1, {0, 0, 1, 1});
  MeshRenderer* left = Square("left", {3, 0, 10}, 1, {1, 1, 1, 1});
  MeshRenderer* up = Square("up", {0, 3, 10}, 1, {1, 1, 1, 1});
  auto m = std::make_shared<Material>(shader);
  m->SetColor("_Color", {1, 1, 0, 1});
  m->SetFloat("_Scale", 0.5f);
  left->setSharedMaterial(m);
  up->setSharedMaterial(m);
  up->material().EnableKeyword("GREEN_ONLY");
  Picture p = Draw();
  EXPECT_TRUE(Near(At(p, 320 - 93, 180), {0, 0, 255})) << "no material: the built-in shader";
  EXPECT_TRUE(Near(At(p, 320 + 93, 180), {128, 128, 0})) << "colour times the float";
  EXPECT_TRUE(Near(At(p, 320, 180 - 93), {0, 128, 0})) << "the keyword's variant";
}

// An interface image with a material: the picture comes in as "_MainTex"
// and the shader's own values decide what is drawn; a shader that does not
// build draws the image plainly.
TEST_P(GlRendererTest, ImageMaterialsGetThePictureAndTheirValues) {
  auto shader = std::make_shared<Shader>();
  shader->name = "test/band";
  shader->kind = ShaderKind::Ui;
  shader->vertexSource = kUiVertexShader;
  shader->fragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform float _Split;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * vColor;
  fragColor = vUv.x < _Split ? c : vec4(1.0, 1.0, 1.0, 1.0);
}
)";
  auto red = std::make_shared<Picture>();
  red->width = red->height = 2;
  red->rgba.assign(16, 0);
  for (int i = 0; i < 4; ++i) red->rgba[i * 4] = red->rgba[i * 4 + 3] = 255;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* img = UI::CreateRect("Banded", canvas, {0, 0, 1280, 360})->AddComponent<Image>();
  img->picture = red;
  img->material = std::make_shared<Material>(shader);
  img->material->SetFloat("_Split", 0.25f);
  auto broken = std::make_shared<Shader>(*shader);
  broken->fragmentSource = "#version 330 core\nthis is not glsl\n";
  auto* plain = UI::CreateRect("Broken", canvas, {0, 360, 1280, 360})->AddComponent<Image>();
  plain->picture = red;
  plain->material = std::make_shared<Material>(broken);
  Picture p = Draw();
  EXPECT_TRUE(Near(At(p, 40, 90), {255, 0, 0})) << "left of the split: the picture";
  EXPECT_TRUE(Near(At(p, 600, 90), {255, 255, 255})) << "right of the split: the shader's white";
  EXPECT_TRUE(Near(At(p, 600, 270), {255, 0, 0})) << "a broken shader: drawn plainly";
}

INSTANTIATE_TEST_SUITE_P(Windows, GlRendererTest, ::testing::Values(24, 0),
                         [](const ::testing::TestParamInfo<int>& window) {
                           return window.param > 0 ? std::string("WithDepth") : std::string("Depthless");
                         });

}  // namespace
}  // namespace vt::test
