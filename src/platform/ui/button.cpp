/*
 * Works out the state and the tinted image afresh on each call, so a change to interactable or
 * targetGraphic needs no refresh; Click returns true even when onClick has no listeners.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace vt {

SelectionState Button::state() const { return SelectionStateOf(*gameObject(), interactable); }

Image* Button::graphic() const {
  if (Image* img = targetGraphic.get()) return img;
  return gameObject()->GetComponent<Image>();
}

bool Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.Invoke();
  return true;
}

void Button::OnCloned(const std::function<GameObject*(const GameObject*)>& map) { RemapRef(targetGraphic, map); }

}  // namespace vt
