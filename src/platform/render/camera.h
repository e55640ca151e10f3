#pragma once
// A camera: what a renderer draws the scene from. It looks along its
// object's forward (+Z) with its up (+Y).
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/color.h"

namespace vt {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor };

class Camera final : public Component {
 public:
  // The camera the scene is seen through: the first enabled camera on an
  // active object tagged "MainCamera", else the first enabled camera, else null.
  static Camera* main();

  // Vertical, degrees.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float d) { far_ = d; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  // Used when clearFlags is SolidColor.
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& c) { background_ = c; }
  // Cameras draw in increasing depth; a later one draws over an earlier one.
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }

  // Layers drawn: bit n for layer n (all by default).
  uint32_t cullingMask() const { return cullingMask_; }
  void setCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // Width / height of the view; 0 or less uses the viewport's.
  float aspect() const { return aspect_; }
  void setAspect(float a) { aspect_ = a; }
  // Faces count as front the other way round (a view through a reflection).
  bool invertCulling() const { return invertCulling_; }
  void setInvertCulling(bool on) { invertCulling_ = on; }
  // Distances are multiplied by this when a renderer picks a level of
  // detail: above 1 the far meshes come in nearer (a small secondary view).
  float detailDistanceScale() const { return detailScale_; }
  void setDetailDistanceScale(float s) { detailScale_ = s; }

  // A camera with a target texture draws only when asked (Render), into
  // that texture; the renderer's frame skips it.
  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void setTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }
  // Draws the scene from this camera into its target texture now, through
  // the engine's renderer; nothing without a target or a renderer that draws.
  void Render();

  // Projection for a viewport of this width / height (the set one, if any).
  glm::mat4 ProjectionMatrix(float aspect) const;
  void setProjectionMatrix(const glm::mat4& m) { projection_ = m; }
  void ResetProjectionMatrix() { projection_.reset(); }
  // World to camera space (camera looking down its -Z in that space): from
  // the transform, or the set one.
  glm::mat4 ViewMatrix() const;
  void setWorldToCameraMatrix(const glm::mat4& m) { view_ = m; }
  void ResetWorldToCameraMatrix() { view_.reset(); }

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color background_ = Color::FromRgba8(49, 77, 121);
  float depth_ = 0;
  uint32_t cullingMask_ = 0xffffffffu;
  float aspect_ = 0;
  bool invertCulling_ = false;
  float detailScale_ = 1;
  std::shared_ptr<RenderTexture> target_;
  std::optional<glm::mat4> projection_;
  std::optional<glm::mat4> view_;
};

}  // namespace vt
