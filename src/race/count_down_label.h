#pragma once
// The figure of the multiplayer start countdown: whole seconds left,
// rounded up, from `seconds` when its object is shown down to 1, on game
// time (it stands still with the race).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Text;

class CountDownLabel : public Component {
 public:
  float seconds = 5;
  Ref<Text> label;

  float left() const { return left_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Show();
  float left_ = 0;
};

}  // namespace vt
