#pragma once
// The race screen's speedometer: the player's bus's speed in km/h, shown on
// its label every frame (blank before the bus exists).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Text;

class Speedometer : public Component {
 public:
  Ref<Text> label;

  void Update() override;
};

}  // namespace vt
