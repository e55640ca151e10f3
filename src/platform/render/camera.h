#pragma once
// A camera: what a renderer draws the scene from. It looks along its
// object's forward (+Z) with its up (+Y).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/color.h"

namespace vt {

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

  // Projection for a viewport of this width / height.
  glm::mat4 ProjectionMatrix(float aspect) const;
  // World to camera space (camera looking down its -Z in that space).
  glm::mat4 ViewMatrix() const;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color background_ = Color::FromRgba8(49, 77, 121);
  float depth_ = 0;
};

}  // namespace vt
