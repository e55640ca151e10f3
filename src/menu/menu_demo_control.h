#pragma once
// The menu scene's controller, declared as far as the race pages call it; the
// controller itself comes with the menu scene. Callers reach it through
// Instance and skip their step when it is null.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class MenuDemoControl : public Component {
 public:
  static inline Ref<MenuDemoControl> Instance;

  // Shows or hides the more-games panel.
  void set_moregame(bool shown);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
