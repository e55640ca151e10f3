#pragma once
// Planar mirrors. A mirror is an object whose renderer is the reflecting
// surface and which carries the mirror's settings (MirrorScript); its child
// camera (MirrorCameraScript) draws the reflected view into a square texture
// just before a camera draws the surface, and the surface's mirror shader
// shows that texture where it lies on the screen.
//
//   surface         MeshRenderer (mirror material), MirrorScript
//     "MirrorCamera"  Camera, MirrorCameraScript (MirrorObject = surface)
//
// MakeMirror turns an object with a renderer into such a mirror.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/gl_draw_list.h"

namespace vt {
class Camera;
class GameObject;
class MeshRenderer;
class RenderTexture;
}  // namespace vt

namespace vt {

// The layer no mirror ever shows.
inline constexpr int kMirrorHiddenLayer = 4;

class MirrorCameraScript;

// The settings of one mirror; it hands the surface's "about to be drawn" to
// the mirror camera below it.
class MirrorScript final : public Component, public WillRenderListener {
 public:
  int MaximumPerPixelLights = 2;
  int TextureSize = 768;
  float ClipPlaneOffset = 0.07f;
  float FarClipPlane = 1000;
  uint32_t ReflectLayers = 0xffffffffu;  // layer kMirrorHiddenLayer is always left out
  bool AddFlareLayer = false;
  bool NormalIsForward = true;
  float AspectRatio = 0;
  bool MirrorRecursion = false;
  // Levels of detail in the mirror: distances count this many times more
  // (the mirror is small, its far meshes may come in nearer).
  float DetailDistanceScale = 1;
  // A mirror smaller than this on the screen (pixels, either way) is not drawn.
  float MinimumPixels = 4;
  // The image is drawn again every this many frames (1: every frame); the
  // mirrors that share a number take turns, and in between each shows its
  // last image.
  int RefreshFrames = 1;

  void OnWillRenderObject(const RenderContext& context) override;
};

class MirrorCameraScript final : public Component {
 public:
  // True while any mirror is drawing its image: a mirror met inside another
  // mirror's image does not draw (and keeps its last image).
  static bool renderingMirror;

  // The mirror surface: its renderer carries the mirror material.
  Ref<GameObject> MirrorObject;

  void Start() override;
  void OnDestroy() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;
  // Draws the reflection for `context`'s camera, unless a mirror is already
  // drawing, this component is off, or the surface's renderer is off.
  void RenderMirror(const RenderContext& context);

  // The texture the mirror camera draws into; made at Start and again when
  // TextureSize changes.
  const std::shared_ptr<RenderTexture>& texture() const { return texture_; }
  // The reflection matrix of the last normal-mode drawing.
  const glm::mat4& reflectionMatrix() const { return reflection_; }

 private:
  bool Bind();
  void EnsureTexture();
  void SetRecursionKeyword(bool on);

  Ref<MirrorScript> settings_;
  Ref<Camera> camera_;
  Ref<MeshRenderer> renderer_;
  std::shared_ptr<RenderTexture> texture_;
  glm::mat4 reflection_{1};
  bool bound_ = false;
  int turn_ = 0;  // which of the RefreshFrames frames is this mirror's
};

// Makes `surface` (an object with a MeshRenderer whose mesh lies in its
// local x-y plane, facing its forward axis) a mirror: the mirror material,
// the settings, the camera. On kMirrorHiddenLayer, so no mirror shows it.
// Returns its settings.
MirrorScript* MakeMirror(GameObject& surface);

// The part of `view`'s screen that `box` (world space) covers, in normalised
// device coordinates (xmin, ymin, xmax, ymax), clipped to the screen; false
// when it is wholly off the screen. A box reaching behind the camera covers
// the whole screen.
bool ScreenRegion(const CameraView& view, const Bounds& box, Vec4* region);

}  // namespace vt
