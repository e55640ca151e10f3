#include "content/wheel_visual.h"

#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

namespace vt::content {

void WheelVisual::LateUpdate() {
  Transform* parent = transform().parent();
  if (!parent) return;
  auto* wheel = parent->gameObject()->GetComponent<WheelCollider>();
  if (!wheel || !wheel->enabled()) return;
  Vec3 p;
  Quat q;
  wheel->GetWorldPose(p, q);
  transform().setPosition(p);
  transform().setRotation(q);
}

}  // namespace vt::content
