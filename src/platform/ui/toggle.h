#pragma once
// An on/off switch: a click flips it; `graphic` (a check mark) is shown while on.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace vt {

class Image;

class Toggle : public Component {
 public:
  UIEvent<bool> onValueChanged;
  bool interactable = true;
  ColorBlock colors;
  Ref<Image> targetGraphic;  // none: the Image on this object
  Ref<GameObject> graphic;   // active exactly while the toggle is on

  bool isOn() const { return isOn_; }
  // Calls onValueChanged when the value changes.
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  SelectionState state() const { return SelectionStateOf(*gameObject(), interactable); }
  Color tint() const { return colors.For(state()); }

  // Flips it as a player's click would: only when active, enabled and interactable.
  bool Click();

  void Awake() override { ShowGraphic(); }
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace vt
