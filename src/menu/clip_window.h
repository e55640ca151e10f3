#pragma once
// A window onto a moving list: each frame, of the children of `content`, only
// those whose centre lies inside this object's rectangle are shown (the level
// list's screens of five, the opponent picture strip).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class ClipWindow : public Component {
 public:
  Ref<GameObject> content;
  void LateUpdate() override;
};

}  // namespace vt
