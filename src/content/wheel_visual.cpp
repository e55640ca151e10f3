#include "content/wheel_visual.h"

#include "content/look_settings.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

namespace vt::content {

void WheelVisual::LateUpdate() {
  // A run that builds no meshes draws no wheel: nothing to place.
  if (!LookSettings::BuildsMeshes()) return;
  Transform* parent = transform().parent();
  if (!parent) return;
  if (parent != parent_ || !wheel_) {
    parent_ = parent;
    wheel_ = parent->gameObject()->GetComponent<WheelCollider>();
  }
  WheelCollider* wheel = wheel_.get();
  if (!wheel || !wheel->enabled()) return;
  // Set in the parent's space: the same pose as GetWorldPose's, without
  // turning world coordinates back into local ones.
  Vec3 p;
  Quat q;
  wheel->GetLocalPose(p, q);
  transform().setLocalPosition(p);
  transform().setLocalRotation(q);
}

}  // namespace vt::content
