/*
 * Routes typed text to the one field held in g_focused. Awake ties the object's Button to
 * ActivateInputField; while focused, Update passes the frame's input to Type, reports a change and
 * decides whether the focus ends. Show rebuilds the visible text from text_, so the caret never
 * becomes part of the stored value.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace vt {

namespace {

// One field at a time takes typed text.
Ref<InputField> g_focused;

void WantTextInput(GameObject& o, bool want) {
  if (auto* in = o.engine().Get<InputSystem>()) in->SetTextInputWanted(want);
}

}  // namespace

void InputField::Awake() {
  auto* button = gameObject()->GetComponent<Button>();
  if (!button) button = gameObject()->AddComponent<Button>();
  // The listener holds a Ref, not a bare pointer, and checks it because the Button can outlive
  // this field.
  button->onClick.AddListener([self = Ref<InputField>(this)] {
    if (InputField* f = self.get()) f->ActivateInputField();
  });
}

void InputField::setText(std::string_view text) {
  text_ = utf8::Sanitize(text);
  if (characterLimit > 0) text_ = std::string(utf8::Prefix(text_, characterLimit));
  Show();
}

bool InputField::isFocused() const { return g_focused.get() == this; }

InputField* InputField::focused() { return g_focused.get(); }

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled()) return;
  // The old field must let go first: its deactivation withdraws the request for text input, which
  // would otherwise cancel the one made below.
  if (InputField* other = g_focused.get(); other && other != this) other->DeactivateInputField();
  g_focused = this;
  activatedFrame_ = static_cast<int>(Time::frameCount());
  WantTextInput(*gameObject(), true);
  Show();
}

void InputField::DeactivateInputField() {
  // Hiding or destroying an unfocused field must not take text input away from the focused one.
  if (!isFocused()) return;
  g_focused.reset();
  WantTextInput(*gameObject(), false);
  Show();
}

bool InputField::Type(std::string_view typed) {
  bool changed = false;
  std::string chars;
  // Collected characters are added before each backspace to keep the typing order: "ab\bc" on an
  // empty field gives "ac", even with a limit of 2.
  auto flush = [&] {
    for (std::size_t i = 0; i < chars.size();) {
      const std::size_t n = utf8::CharLength(chars, i);
      // A length of 0 marks a byte that starts no character; stepping over it keeps the loop
      // moving.
      if (!n) {
        ++i;
        continue;
      }
      if (characterLimit == 0 || utf8::Length(text_) < characterLimit) {
        text_.append(chars, i, n);
        changed = true;
      }
      i += n;
    }
    chars.clear();
  };
  for (char c : typed) {
    if (c == '\b') {
      flush();
      if (!text_.empty()) {
        utf8::PopBack(text_);
        changed = true;
      }
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
      chars += c;  // control characters (tabs, newlines) are not part of a one-line field
    }
  }
  flush();
  return changed;
}

void InputField::Update() {
  if (!isFocused()) {
    Show();
    return;
  }
  const bool justActivated = activatedFrame_ == static_cast<int>(Time::frameCount());
  // Typed text is applied before the focus checks, so characters arriving in the same frame as
  // Return are kept.
  if (Type(Input::inputString())) onValueChanged.Invoke(text_);
  // The Enter press or click that gave the focus can still read as down this frame and would end
  // it at once.
  if (!justActivated) {
    bool elsewhere = false;
    if (Input::GetMouseButtonDown(kMouseLeft))
      elsewhere = UI::FindSelectableAt(UI::ScreenToCanvas(Input::mousePosition())) != gameObject();
    if (Input::GetKeyDown(KeyCode::Return) || elsewhere) {
      DeactivateInputField();
      return;
    }
  }
  Show();
}

void InputField::Show() {
  if (Text* t = textComponent.get()) {
    // A caret that blinks twice a second while the field has the focus.
    const bool caret = isFocused() && std::fmod(Time::unscaledTime(), 1.0) < 0.5;
    t->text = text_ + (caret ? "|" : "");
  }
  if (Text* p = placeholder.get()) p->gameObject()->SetActive(text_.empty() && !isFocused());
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::OnDestroy() { DeactivateInputField(); }

}  // namespace vt
