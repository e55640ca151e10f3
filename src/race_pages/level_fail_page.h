#pragma once
// The level-fail page. Its static flag tells the revive offer why it opened.
#include "platform/core/component.h"

namespace vt {

class LevelFailPage : public Component {
 public:
  // The current revive offer is for an expired clock, not a wrecked bus.
  static inline bool isTimeUP = false;
};

}  // namespace vt
