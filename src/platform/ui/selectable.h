#pragma once
// What buttons, toggles and sliders share: the look they show for the
// pointer's state, read by the renderer.
#include <functional>
#include <type_traits>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/color.h"

namespace vt {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The tint a widget's graphic takes in each state.
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color::FromRgba8(245, 245, 245);
  Color pressedColor = Color::FromRgba8(200, 200, 200);
  Color disabledColor = Color::FromRgba8(200, 200, 200, 128);

  Color For(SelectionState s) const {
    switch (s) {
      case SelectionState::Highlighted:
        return highlightedColor;
      case SelectionState::Pressed:
        return pressedColor;
      case SelectionState::Disabled:
        return disabledColor;
      default:
        return normalColor;
    }
  }
};

// The state of the widget on `owner`: Disabled when not interactable, Pressed
// while a pointer that pressed it is over it, Highlighted under the hovering
// pointer, else Normal.
SelectionState SelectionStateOf(const GameObject& owner, bool interactable);

// After Instantiate: points `ref` at the same component on the copy of its
// object, when that object was part of the copied tree.
template <class T>
void RemapRef(Ref<T>& ref, const std::function<GameObject*(const GameObject*)>& map) {
  T* old = ref.get();
  if (!old) return;
  if constexpr (std::is_same_v<T, GameObject>) {
    if (GameObject* copy = map(old); copy && copy != old) ref = copy;
  } else {
    GameObject* copy = map(old->gameObject());
    if (copy && copy != old->gameObject()) ref = copy->template GetComponent<T>();
  }
}

}  // namespace vt
