#pragma once
// The level selection page. Its static level number carries the chosen level to the race scene.
#include "platform/core/component.h"

namespace vt {

class LevelSelectionPage : public Component {
 public:
  // The level being raced, 1-15.
  static inline int CurrentLevel = 2;
};

}  // namespace vt
