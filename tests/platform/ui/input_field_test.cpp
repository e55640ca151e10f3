// Text fields: the focus from a click, typed text reaching only the focused
// field, Return and a click elsewhere ending the focus, and the window's
// text input following it; UTF-8 counted by characters.
#include "platform/ui/input_field.h"

#include <gtest/gtest.h>

#include "platform/core/utf8.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class InputFieldTest : public test::EngineFixture {
 protected:
  InputFieldTest() : input(InputSystem::Install(engine())) {
    UISystem::Install(engine());
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  InputField* MakeField(const std::string& name, Rect r) {
    GameObject* o = UI::CreateRect(name, canvas, r);
    o->AddComponent<Image>();
    auto* f = o->AddComponent<InputField>();
    f->textComponent = UI::CreateRect("Text", o, r)->AddComponent<Text>();
    return f;
  }
  // A mouse press and release at a canvas point (the window is the canvas's size).
  void ClickAt(Vec2 canvasPoint) {
    input.PointerMove(UI::CanvasToScreen(canvasPoint));
    input.PointerDown(kMouseLeft);
    Frames(1);
    input.PointerUp(kMouseLeft);
    Frames(1);
  }
  void Type(const std::string& s) {
    input.TypeText(s);
    Frames(1);
  }
  InputSystem& input;
  GameObject* canvas;
};

TEST_F(InputFieldTest, TypedTextReachesTheFocusedFieldOnly) {
  InputField* a = MakeField("A", {100, 100, 300, 60});
  InputField* b = MakeField("B", {100, 300, 300, 60});
  Type("lost");
  EXPECT_EQ(a->text(), "");
  EXPECT_FALSE(input.textInputWanted());

  ClickAt({200, 130});
  EXPECT_TRUE(a->isFocused());
  EXPECT_EQ(InputField::focused(), a);
  EXPECT_TRUE(input.textInputWanted());
  Type("hi");
  EXPECT_EQ(a->text(), "hi");
  EXPECT_EQ(b->text(), "");

  ClickAt({200, 330});
  EXPECT_TRUE(b->isFocused());
  Type("yo");
  EXPECT_EQ(a->text(), "hi");
  EXPECT_EQ(b->text(), "yo");

  // Return ends the focus; so does a click on nothing, and hiding the field.
  input.KeyDown(KeyCode::Return);
  Frames(1);
  input.KeyUp(KeyCode::Return);
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_FALSE(input.textInputWanted());
  a->ActivateInputField();
  ClickAt({900, 600});
  EXPECT_EQ(InputField::focused(), nullptr);
  b->ActivateInputField();
  b->gameObject()->SetActive(false);
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_FALSE(input.textInputWanted());
}

TEST_F(InputFieldTest, Utf8IsCountedAndCutByCharacters) {
  struct Case {
    const char* text;
    size_t length;
    const char* firstTwo;
    const char* popped;
  };
  const Case cases[] = {
      {"abc", 3, "ab", "ab"},
      {"\xc3\xa9t\xc3\xa9", 3, "\xc3\xa9t", "\xc3\xa9t"},
      {"\xf0\x9f\x9a\x8c\xf0\x9f\x9a\x8c", 2, "\xf0\x9f\x9a\x8c\xf0\x9f\x9a\x8c", "\xf0\x9f\x9a\x8c"},
      // A cut sequence and a stray continuation byte count one each and go byte by byte.
      {"a\xe2\x82", 3, "a\xe2", "a\xe2"},
      {"\x80z", 2, "\x80z", "\x80"},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::Length(c.text), c.length);
    EXPECT_EQ(utf8::Prefix(c.text, 2), c.firstTwo);
    std::string s = c.text;
    utf8::PopBack(s);
    EXPECT_EQ(s, c.popped);
  }
  EXPECT_EQ(utf8::Sanitize("a\xff\xc3\xa9\xed\xa0\x80\xc0\xafz"), "a\xc3\xa9z");  // surrogate and overlong dropped
}

}  // namespace
}  // namespace vt
