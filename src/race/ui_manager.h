#pragma once
// The race scene's outcome router and clock.
#include "platform/core/component.h"

namespace vt {

class UIManager : public Component {
 public:
  // Steering input mode of the on-screen driving controls (2 steering wheel, 0 touch buttons), kept from race to race.
  static inline int SteerIndex = 2;
};

}  // namespace vt
