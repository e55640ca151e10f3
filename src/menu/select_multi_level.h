#pragma once
// The multiplayer stake page. Its static stake carries the bet to the race scene.
#include "platform/core/component.h"

namespace vt {

class SelectMultiLevel : public Component {
 public:
  // The multiplayer stake in coins.
  static inline int BetAmount = 500;
};

}  // namespace vt
