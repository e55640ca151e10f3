// Pointer and touch presses turned into clicks, widget looks, the letterboxed
// canvas, and the value widgets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class UIEventsTest : public test::EngineFixture {
 protected:
  UIEventsTest() : ui(UISystem::Install(engine())), input(*engine().Get<InputSystem>()) {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    button = UI::CreateRect("Play", canvas, {100, 100, 200, 100})->AddComponent<Button>();
    button->gameObject()->AddComponent<Image>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  // Canvas point to the screen position input reports.
  Vec2 At(Vec2 canvasPoint) { return UI::CanvasToScreen(canvasPoint); }
  void MouseTo(Vec2 canvasPoint) { input.PointerMove(At(canvasPoint)); }

  UISystem& ui;
  InputSystem& input;
  GameObject* canvas;
  Button* button;
  int clicks = 0;
};

TEST_F(UIEventsTest, PressAndReleaseOnTheSameButtonClicks) {
  MouseTo({150, 150});
  input.PointerDown(kMouseLeft);
  Frames(1);
  EXPECT_EQ(clicks, 0);
  input.PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  Frames(2);
  EXPECT_EQ(clicks, 1);

  // Released off the button: no click, even after passing back over nothing.
  input.PointerDown(kMouseLeft);
  Frames(1);
  MouseTo({600, 600});
  input.PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_EQ(clicks, 1);

  // Pressed elsewhere, released on the button: no click.
  input.PointerDown(kMouseLeft);
  Frames(1);
  MouseTo({150, 150});
  input.PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_EQ(clicks, 1);

  // Dragged off and back before the release: a click.
  input.PointerDown(kMouseLeft);
  Frames(1);
  MouseTo({600, 600});
  Frames(1);
  MouseTo({160, 160});
  input.PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_EQ(clicks, 2);

  // Made non-interactable while held: the release does nothing.
  input.PointerDown(kMouseLeft);
  Frames(1);
  button->interactable = false;
  input.PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UIEventsTest, TouchTapClicksOnceEvenThoughTheFingerAlsoMovesTheMouse) {
  input.TouchBegin(0, At({150, 150}));
  input.TouchEnd(0, At({150, 150}));  // a tap faster than a frame
  Frames(3);
  EXPECT_EQ(clicks, 1);

  // Two fingers on two buttons at once each click their own.
  int otherClicks = 0;
  Button* other = UI::CreateRect("Other", canvas, {700, 100, 200, 100})->AddComponent<Button>();
  other->onClick.AddListener([&] { ++otherClicks; });
  input.TouchBegin(1, At({150, 150}));
  input.TouchBegin(2, At({800, 150}));
  Frames(1);
  EXPECT_TRUE(UI::IsPressed(*button->gameObject()));
  EXPECT_TRUE(UI::IsPressed(*other->gameObject()));
  input.TouchEnd(2, At({800, 150}));
  input.TouchCancel(1);  // a canceled touch never clicks
  Frames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 1);
  EXPECT_FALSE(UI::IsPressed(*button->gameObject()));
}

TEST_F(UIEventsTest, ButtonLookFollowsThePointer) {
  EXPECT_EQ(button->state(), SelectionState::Normal);
  MouseTo({150, 150});
  Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Highlighted);
  input.PointerDown(kMouseLeft);
  Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  EXPECT_EQ(button->tint(), button->colors.pressedColor);
  MouseTo({600, 600});
  Frames(1);
  EXPECT_EQ(button->state(), SelectionState::Normal);  // held, but the pointer is off it
  input.PointerUp(kMouseLeft);
  input.PointerLeave();
  Frames(1);
  button->interactable = false;
  EXPECT_EQ(button->state(), SelectionState::Disabled);
}

TEST_F(UIEventsTest, WindowShowsTheCanvasLetterboxed) {
  struct Case {
    Vec2 window;
    float scale;
    Vec2 offset;
  };
  const Case cases[] = {
      {{1280, 720}, 1, {0, 0}},
      {{2560, 1440}, 2, {0, 0}},
      {{1920, 1440}, 1.5f, {0, 180}},  // 4:3: bars above and below
      {{1000, 360}, 0.5f, {180, 0}},   // wide: bars left and right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window.x);
    auto v = CanvasViewport::For(c.window);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_FLOAT_EQ(v.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(v.offset.y, c.offset.y);
    // Screen positions count from the bottom-left; the canvas from the top-left.
    Vec2 topLeft = v.ScreenToCanvas({c.offset.x, c.window.y - c.offset.y});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1e-3);
    Vec2 bottomRight = v.ScreenToCanvas({c.window.x - c.offset.x, c.offset.y});
    EXPECT_NEAR(bottomRight.x, kCanvasWidth, 1e-3);
    EXPECT_NEAR(bottomRight.y, kCanvasHeight, 1e-3);
    Vec2 back = v.CanvasToScreen(v.ScreenToCanvas({123, 45}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
  }

  // A click in a 4:3 window lands where the letterboxed canvas shows the button.
  ui.SetWindowSize({1920, 1440});
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1440);
  // Canvas (150, 150) is window (225, 405) from the top, (225, 1035) from the bottom.
  input.PointerMove({225, 1035});
  input.PointerDown(kMouseLeft);
  input.PointerUp(kMouseLeft);
  Frames(2);
  EXPECT_EQ(clicks, 1);
  // In the bar above the canvas nothing is hit.
  EXPECT_FALSE(CanvasViewport::InsideCanvas(UI::ScreenToCanvas({225, 1400})));
}

TEST_F(UIEventsTest, SliderDragsAndClampsToItsRange) {
  GameObject* so = UI::CreateRect("Volume", canvas, {100, 400, 400, 40});
  auto* fill = UI::CreateRect("Fill", so, {100, 400, 400, 40})->AddComponent<Image>();
  fill->raycastTarget = false;
  auto* slider = so->AddComponent<Slider>();
  slider->fillImage = fill;
  slider->setMaxValue(10);
  slider->setWholeNumbers(true);
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  slider->setValue(3.4f);
  EXPECT_EQ(slider->value(), 3);
  slider->setValue(3.2f);  // rounds to the same value: no call
  slider->setValue(42);
  EXPECT_EQ(slider->value(), 10);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  slider->SetValueWithoutNotify(0);
  EXPECT_EQ(seen, (std::vector<float>{3, 10}));

  MouseTo({300, 420});  // the middle
  input.PointerDown(kMouseLeft);
  Frames(1);
  EXPECT_EQ(slider->value(), 5);
  MouseTo({390, 420});
  Frames(1);
  EXPECT_EQ(slider->value(), 7);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.7f);
  MouseTo({900, 420});  // dragged past the end
  Frames(1);
  EXPECT_EQ(slider->value(), 10);
  input.PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<float>{3, 10, 5, 7, 10}));
}

TEST_F(UIEventsTest, ToggleFlipsOnClickAndShowsItsMark) {
  GameObject* to = UI::CreateRect("Sound", canvas, {600, 400, 50, 50});
  GameObject* mark = UI::CreateRect("Check", to, {600, 400, 50, 50});
  auto* toggle = to->AddComponent<Toggle>();
  toggle->graphic = mark;
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(mark->activeSelf());
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  input.TouchBegin(0, At({620, 420}));
  input.TouchEnd(0, At({620, 420}));
  Frames(2);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->activeSelf());
  toggle->interactable = false;
  EXPECT_FALSE(toggle->Click());
  toggle->interactable = true;
  EXPECT_TRUE(toggle->Click());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(UIEventsTest, AFailingListenerDoesNotStopTheOthers) {
  LogCapture log;
  button->onClick.AddListener([] { throw std::runtime_error("boom"); });
  int later = 0;
  int id = button->onClick.AddListener([&] { ++later; });
  EXPECT_EQ(UI::ClickButton(*button), "");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(log.Contains("boom"));
  button->onClick.RemoveListener(id);
  button->Click();
  EXPECT_EQ(later, 1);
  EXPECT_EQ(clicks, 2);
}

TEST(ImageFill, AmountStaysBetweenZeroAndOne) {
  Image img;
  img.setFillAmount(1.5f);
  EXPECT_EQ(img.fillAmount(), 1);
  img.setFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0);
  img.setFillAmount(0.25f);
  EXPECT_EQ(img.fillAmount(), 0.25f);
}

}  // namespace
}  // namespace vt
