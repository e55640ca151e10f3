/*
 * Keeps the toggle's value and its graphic in step, with code changes and clicks going through one
 * setter that tells listeners.
 */
#include "platform/ui/toggle.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace vt {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // State and graphic change first, so a listener asking isOn() gets the new value.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->SetActive(isOn_);
}

bool Toggle::Click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  setIsOn(!isOn_);
  return true;
}

void Toggle::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  RemapRef(targetGraphic, map);
  RemapRef(graphic, map);
}

}  // namespace vt
