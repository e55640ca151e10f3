#pragma once
// Puts its object (a wheel's mesh) where the WheelCollider on its parent
// says the wheel is, with its steering and spin, after each frame's updates;
// not in a run that builds no meshes (LookSettings), where the mesh is empty
// and stays where its template put it.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {
class Transform;
class WheelCollider;
}  // namespace vt

namespace vt::content {

class WheelVisual final : public Component {
 public:
  void LateUpdate() override;

 private:
  // The parent's wheel, found again when the parent changes.
  Transform* parent_ = nullptr;
  Ref<WheelCollider> wheel_;
};

}  // namespace vt::content
