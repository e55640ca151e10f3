#pragma once
// Puts its object (a wheel's mesh) where the WheelCollider on its parent
// says the wheel is, with its steering and spin, after each frame's updates.
#include "platform/core/component.h"

namespace vt::content {

class WheelVisual final : public Component {
 public:
  void LateUpdate() override;
};

}  // namespace vt::content
