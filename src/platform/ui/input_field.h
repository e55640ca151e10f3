#pragma once
// A text field the player types into. A click on it, or a press of its Button
// (the keyboard's Enter or the pad's A on the focused widget), gives it the
// focus; while it has the focus it takes the frame's typed text
// (Input::inputString: characters are added up to the limit, "\b" removes
// the last one) and asks the window for text input. Return, a click
// elsewhere, or the field being hidden ends the focus.
//
// Scripts and tests type through InputSystem::TypeText (the scenario
// runner's `type`), which reaches the field focused at the next frame;
// InputField::focused() names that field, and ActivateInputField gives a
// field the focus from code.
#include <cstddef>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_event.h"

namespace vt {

class Text;

class InputField : public Component {
 public:
  // Shows the text, with a caret while focused; the placeholder shows while the text is empty.
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  // The most characters (UTF-8 code points, never a cut one) the text holds; 0: no limit.
  std::size_t characterLimit = 0;
  // Called with the new text after each change.
  UIEvent<const std::string&> onValueChanged;

  const std::string& text() const { return text_; }
  // Sets the text, malformed bytes dropped and cut to the limit; no onValueChanged.
  void setText(std::string_view text);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // The field that takes typed text now, if any.
  static InputField* focused();

  // Adds a Button on the same object whose press activates the field (for
  // pointers and the focus navigation); the builder calls it once.
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show();
  // Applies typed text; returns whether the text changed.
  bool Type(std::string_view typed);

  std::string text_;
  int activatedFrame_ = -1;
};

}  // namespace vt
