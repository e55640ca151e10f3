#include "race/mirror_script.h"

#include <algorithm>
#include <atomic>

#include "content/mirror_shader.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mirror_math.h"
#include "platform/render/render_texture.h"

namespace vt {

bool MirrorCameraScript::renderingMirror = false;

namespace {

// Sets the flag for one drawing and clears it however the drawing ends.
struct RenderingMirror {
  RenderingMirror() { MirrorCameraScript::renderingMirror = true; }
  ~RenderingMirror() { MirrorCameraScript::renderingMirror = false; }
  RenderingMirror(const RenderingMirror&) = delete;
  RenderingMirror& operator=(const RenderingMirror&) = delete;
};

std::atomic<int> nextTextureNumber{1};
int nextTurn = 0;

}  // namespace

void MirrorScript::OnWillRenderObject(const RenderContext& context) {
  for (Transform* child : transform().children())
    if (auto* cam = child->gameObject()->GetComponent<MirrorCameraScript>())
      if (cam->MirrorObject == gameObject()) cam->RenderMirror(context);
}

bool MirrorCameraScript::Bind() {
  if (bound_) return settings_ && camera_ && renderer_;
  bound_ = true;
  settings_ = gameObject()->GetComponentInParent<MirrorScript>();
  camera_ = gameObject()->GetComponent<Camera>();
  if (GameObject* surface = MirrorObject.get()) renderer_ = surface->GetComponent<MeshRenderer>();
  if (!settings_ || !camera_ || !renderer_) {
    Debug::LogWarning("MirrorCameraScript: " + gameObject()->name() + " has no mirror settings, camera or surface");
    return false;
  }
  renderer_->setNotifiesWillRender(true);
  turn_ = nextTurn++;
  // Each mirror its own material: its own image and keyword.
  Material& material = renderer_->material();
  if (!material.shader()) material.setShader(content::MirrorShader());
  const Bounds& b = renderer_->sharedMesh() ? renderer_->sharedMesh()->bounds : Bounds{};
  material.SetVector("_MirrorRect", {b.min.x, b.min.y, b.size().x, b.size().y});
  material.SetVector("_MirrorRegion", {-1, -1, 1, 1});
  if (!material.HasProperty("_Color")) material.SetColor("_Color", Color::FromRgba8(228, 236, 242));
  return true;
}

void MirrorCameraScript::SetRecursionKeyword(bool on) { renderer_->material().SetKeyword("MIRROR_RECURSION", on); }

void MirrorCameraScript::Start() {
  if (!Bind()) return;
  EnsureTexture();
}

void MirrorCameraScript::OnDestroy() {
  if (Camera* cam = camera_.get()) cam->setTargetTexture(nullptr);
  texture_.reset();
}

void MirrorCameraScript::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  // A copy finds its own settings, camera and surface, and makes its own texture.
  if (GameObject* surface = MirrorObject.get()) MirrorObject = map(surface);
  settings_.reset();
  camera_.reset();
  renderer_.reset();
  texture_.reset();
  bound_ = false;
}

void MirrorCameraScript::EnsureTexture() {
  const int size = std::clamp(settings_->TextureSize, 16, 4096);
  if (texture_ && texture_->width() == size) return;
  // A new texture of the new size; the renderer frees the old one's GPU side.
  texture_ =
      std::make_shared<RenderTexture>("MirrorRenderTexture_" + std::to_string(nextTextureNumber++), size, size, 16);
  texture_->filterMode = TextureFilter::Bilinear;
  texture_->wrapMode = TextureWrap::Clamp;
  texture_->useMipMap = false;
  texture_->antiAliasing = 1;
  texture_->hideAndDontSave = true;
  camera_->setTargetTexture(texture_);
  auto image = std::make_shared<Texture>();
  image->name = texture_->name();
  image->width = image->height = size;
  image->renderTexture = texture_;
  image->bilinear = true;
  image->clampToEdge = true;
  renderer_->material().setMainTexture(std::move(image));
}

bool ScreenRegion(const CameraView& view, const Bounds& box, Vec4* region) {
  const glm::mat4 vp = view.viewProjection();
  if (!Frustum::FromMatrix(vp).Intersects(box)) return false;
  Vec2 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
    Vec4 c = vp * Vec4(corner, 1);
    if (c.w <= 1e-4f) {
      // Reaches behind the camera: its outline on the screen is unbounded.
      lo = Vec2(-1);
      hi = Vec2(1);
      break;
    }
    Vec2 ndc = Vec2(c) / c.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  lo = glm::max(lo, Vec2(-1));
  hi = glm::min(hi, Vec2(1));
  if (lo.x >= hi.x || lo.y >= hi.y) return false;
  *region = {lo.x, lo.y, hi.x, hi.y};
  return true;
}

void MirrorCameraScript::RenderMirror(const RenderContext& context) {
  if (renderingMirror || !isActiveAndEnabled() || !context.camera) return;
  if (!Bind()) return;
  MeshRenderer* surface = renderer_.get();
  if (!surface->enabled() || !surface->gameObject()->activeInHierarchy()) return;
  const MirrorScript& s = *settings_;
  Camera& cam = *camera_;

  // Off the screen, or too small to see: no drawing.
  Vec4 region;
  const Bounds bounds = surface->worldBounds();
  if (!ScreenRegion(context.view, bounds, &region)) return;
  // A pixel and a half more each way, for the filtering at the glass's edges.
  const Vec2 pad(3.f / static_cast<float>(std::max(1, context.width)),
                 3.f / static_cast<float>(std::max(1, context.height)));
  region = glm::clamp(region + Vec4(-pad, pad), Vec4(-1), Vec4(1));
  const float wPx = (region.z - region.x) * 0.5f * static_cast<float>(context.width);
  const float hPx = (region.w - region.y) * 0.5f * static_cast<float>(context.height);
  if (wPx < s.MinimumPixels || hPx < s.MinimumPixels) return;

  // Seen from behind, the surface shows its back: nothing to reflect.
  const Transform& m = MirrorObject->transform();
  const Vec3 pos = m.position();
  const Vec3 normal = glm::normalize(s.NormalIsForward ? m.forward() : m.up());
  if (glm::dot(context.view.position - pos, normal) <= 0) return;

  // Not this mirror's turn, and it has an image to show.
  const int every = std::max(1, s.RefreshFrames);
  if (every > 1 && texture_ && texture_->renderCount() > 0 && (Time::frameCount() + turn_) % every != 0) return;

  RenderingMirror guard;
  EnsureTexture();
  const Camera& viewer = *context.camera;
  cam.setClearFlags(viewer.clearFlags());
  cam.setBackgroundColor(viewer.backgroundColor());
  cam.setFieldOfView(viewer.fieldOfView());
  cam.setNearClipPlane(viewer.nearClipPlane());
  const float viewAspect =
      context.height > 0 ? static_cast<float>(context.width) / static_cast<float>(context.height) : 1;
  const float aspect = s.AspectRatio > 0 ? s.AspectRatio : viewAspect;
  cam.setAspect(aspect);
  cam.setDetailDistanceScale(s.DetailDistanceScale);
  const uint32_t mask = s.ReflectLayers & ~(1u << kMirrorHiddenLayer);
  const uint32_t oldMask = cam.cullingMask();
  const float oldFar = cam.farClipPlane();
  Transform& t = transform();
  const Vec3 oldPosition = t.position();
  const Quat oldRotation = t.rotation();

  cam.setCullingMask(mask);
  cam.setInvertCulling(true);
  SetRecursionKeyword(s.MirrorRecursion);
  if (!s.MirrorRecursion) {
    // The viewer seen through the mirror: its view composed with the
    // reflection, from the reflected eye; the near plane lies on the mirror
    // so nothing behind the mirror shows.
    reflection_ = ReflectionMatrix(PlaneThrough(pos, normal, s.ClipPlaneOffset));
    const glm::mat4 view = context.view.view * reflection_;
    cam.setWorldToCameraMatrix(view);
    t.setPosition(Vec3(reflection_ * Vec4(context.view.position, 1)));
    cam.setFarClipPlane(s.FarClipPlane);
    const glm::mat4 projection =
        glm::perspective(glm::radians(viewer.fieldOfView()), aspect, viewer.nearClipPlane(), s.FarClipPlane);
    const Vec4 clip = CameraSpacePlane(view, pos + normal * s.ClipPlaneOffset, normal, 1);
    // Only the part of the view the glass covers is drawn, over the whole
    // texture: a small mirror gets a sharp image for few pixels.
    cam.setProjectionMatrix(RegionMatrix(region) * ObliqueProjection(projection, clip));
    surface->material().SetVector("_MirrorRegion", region);
  } else {
    // The cheap mode: the viewer's own view, mirrored left to right.
    cam.setWorldToCameraMatrix(context.view.view);
    cam.setProjectionMatrix(glm::scale(glm::mat4(1), Vec3(-1, 1, 1)) * context.view.projection);
    surface->material().SetVector("_MirrorRegion", {-1, -1, 1, 1});
  }
  cam.Render();
  cam.ResetWorldToCameraMatrix();
  cam.ResetProjectionMatrix();
  cam.setInvertCulling(false);
  cam.setFarClipPlane(oldFar);
  cam.setCullingMask(oldMask);
  t.setPosition(oldPosition);
  t.setRotation(oldRotation);
}

MirrorScript* MakeMirror(GameObject& surface) {
  surface.setLayer(kMirrorHiddenLayer);
  auto* r = surface.GetComponent<MeshRenderer>();
  if (!r) r = surface.AddComponent<MeshRenderer>();
  r->setNotifiesWillRender(true);
  r->setSharedMaterial(std::make_shared<Material>(content::MirrorShader()));
  auto* settings = surface.AddComponent<MirrorScript>();
  GameObject* camObj = GameObject::Create("MirrorCamera", &surface);
  // Drawn only when the mirror asks: off for the renderer's own frame.
  camObj->AddComponent<Camera>()->setEnabled(false);
  camObj->AddComponent<MirrorCameraScript>()->MirrorObject = &surface;
  return settings;
}

}  // namespace vt
