#pragma once
// A button: a press and release on it by a pointer (see UISystem), or a click
// from code, calls its onClick listeners.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace vt {

class Image;

class Button : public Component {
 public:
  UIEvent<> onClick;
  bool interactable = true;
  ColorBlock colors;
  // The image tinted by the state; none: the Image on this object.
  Ref<Image> targetGraphic;

  SelectionState state() const;
  // The tint for the renderer to apply to graphic().
  Color tint() const { return colors.For(state()); }
  Image* graphic() const;

  // Clicks as a player would: only when active in the hierarchy, enabled and
  // interactable. Returns whether onClick ran.
  bool Click();

  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;
};

}  // namespace vt
