#pragma once
// The menu scene's controller. Its static mode flag carries the race mode to the race scene.
#include "platform/core/component.h"

namespace vt {

class Menu : public Component {
 public:
  // True: a race against the clock (single player and time trial); false: against one computer-driven bus.
  static inline bool isSinglePlayer = true;
};

}  // namespace vt
