#pragma once
// The frame-rate box over every scene: F3 shows or hides it.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt::app {

class FpsOverlay final : public Component {
 public:
  // Keeps itself across scene loads; the box shows from the start when `shown`.
  static FpsOverlay* Create(bool shown);

  Ref<GameObject> box;  // carries the Fpscount

  void Update() override;
};

}  // namespace vt::app
