#pragma once
// The input state of one frame, and the driver side that fills it.
//
// Whatever drives the engine (the SDL window, the scenario runner, a test)
// reports device events through the driver calls below, at any time between
// frames. BeginFrame turns the queued events into this frame's state:
//   - a key, mouse button or gamepad button pressed this frame reads as down
//     for exactly this frame, released as up for exactly this frame;
//   - a touch reads Began in its first frame, then Moved or Stationary, and
//     Ended (or Canceled) in its last frame; it is gone the frame after;
//   - an event that would undo an edge of this frame (a key released in the
//     frame it went down, a touch ended in the frame it began) waits, with
//     every event after it, for the next frame, so no tap is ever lost.
//
// Positions are screen positions in window pixels with the origin at the
// bottom-left corner and +y up (as the phone's engine reports them). A driver
// with a top-left origin passes (x, windowHeight - y). The interface converts
// screen positions to its canvas itself (platform/ui).
#include <bitset>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/input/key_code.h"

namespace vt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One device event as a driver call reported it.
struct InputEvent {
  enum class Kind {
    Key,
    Mouse,
    Move,
    Wheel,
    Leave,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    PadConnected,
    PadAxis,
    PadButton,
    ReleaseAll,
    Text
  };
  static constexpr int kKindCount = static_cast<int>(Kind::Text) + 1;
  Kind kind = Kind::Key;
  int code = 0;  // key, button, finger or axis
  bool press = false;
  Vec2 pos{0};
  float value = 0;
  std::string text{};
};

struct Touch {
  int fingerId = -1;
  Vec2 position{0};
  Vec2 deltaPosition{0};  // position now minus position in the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Dead zone of the gamepad stick inside GetAxis (the raw axis is not changed).
inline constexpr float kStickDeadZone = 0.15f;

class InputSystem : public Subsystem {
 public:
  // The engine's input system, added if it has none yet.
  static InputSystem& Install(Engine& engine);

  // Before the interface (which reads this frame's state in its own BeginFrame).
  int Order() const override { return -200; }
  void BeginFrame() override;

  // --- Driver side: queued, applied at the next BeginFrame. ---
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void PointerMove(Vec2 screenPos);
  void PointerDown(int button);
  void PointerUp(int button);
  void PointerWheel(Vec2 delta);
  // The pointer left the window: nothing is hovered until it moves again.
  void PointerLeave();
  void TouchBegin(int fingerId, Vec2 screenPos);
  void TouchMove(int fingerId, Vec2 screenPos);
  void TouchEnd(int fingerId, Vec2 screenPos);
  void TouchCancel(int fingerId);
  // A reported axis or button also marks the pad connected; a disconnected
  // pad lets go of its buttons and centres its axes.
  void SetGamepadConnected(bool connected);
  void SetGamepadAxis(GamepadAxis axis, float value);
  void SetGamepadButton(GamepadButton button, bool pressed);
  // Focus lost: every held key and button is released, every touch canceled.
  void ReleaseAll();
  // Typed text, UTF-8, as the keyboard's text input produces it; "\b" stands
  // for one backspace. Whatever the window reports and whatever a script
  // types (the scenario runner's `type`) comes in here; the focused text
  // field (platform/ui/input_field.h) takes it in the next frame.
  void TypeText(std::string_view utf8);
  // Queues an event as its driver call would (a replay feeding back what
  // onApplied saw).
  void Queue(const InputEvent& e) { queue_.push_back(e); }
  // Sees every event in the order BeginFrame applies it (a replay recorder).
  std::function<void(const InputEvent&)> onApplied;

  // A text field has the focus and wants typed text. The window's driver
  // starts the platform's text input while this is set, and stops it after.
  void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }
  bool textInputWanted() const { return textInputWanted_; }

  // While on, the first finger down also acts as mouse button 0 and moves the
  // mouse position, as on a phone (the camera rig reads the pointer position).
  bool simulateMouseWithTouches = true;

  // --- This frame's state. ---
  bool GetKey(KeyCode key) const { return keys_.held[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return keys_.down[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return keys_.up[Index(key)]; }
  bool anyKey() const { return keys_.held.any() || mouse_.held.any(); }
  bool anyKeyDown() const { return keys_.down.any() || mouse_.down.any(); }
  // A screen over the game (a phone's system page) takes this frame's press
  // of `key`: GetKeyDown reads false for the rest of the frame.
  void TakeKeyDown(KeyCode key) { keys_.down[Index(key)] = false; }

  // Touches in the order their fingers went down, ended ones included in their last frame.
  const std::vector<Touch>& touches() const { return touches_; }

  Vec2 mousePosition() const { return mousePos_; }
  // The pointer is over the window (it has moved there and not left).
  bool mousePresent() const { return mousePresent_; }
  bool GetMouseButton(int b) const { return ValidButton(b) && mouse_.held[static_cast<size_t>(b)]; }
  bool GetMouseButtonDown(int b) const { return ValidButton(b) && mouse_.down[static_cast<size_t>(b)]; }
  bool GetMouseButtonUp(int b) const { return ValidButton(b) && mouse_.up[static_cast<size_t>(b)]; }
  Vec2 mouseScrollDelta() const { return wheel_; }
  // Mouse button 0 followed a touch at some point this frame (so whoever
  // handles touches should not handle that button again).
  bool mouseFollowsTouch() const { return mouseFollowsTouch_; }

  bool gamepadConnected() const { return padConnected_; }
  float GetGamepadAxis(GamepadAxis a) const;
  bool GetGamepadButton(GamepadButton b) const { return pad_.held[Index(b)]; }
  bool GetGamepadButtonDown(GamepadButton b) const { return pad_.down[Index(b)]; }
  bool GetGamepadButtonUp(GamepadButton b) const { return pad_.up[Index(b)]; }

  // "Horizontal": right arrow or D +1, left arrow or A -1; "Vertical": up
  // arrow or W +1, down arrow or S -1; the d-pad counts as arrows. Combined
  // with the left stick (outside its dead zone): the larger magnitude wins.
  // An unknown name reads 0 and is logged once.
  float GetAxis(std::string_view name) const;

  // The text typed this frame, in order (UTF-8, "\b" for each backspace).
  const std::string& inputString() const { return typed_; }

 private:
  template <size_t N>
  struct Edges {
    std::bitset<N> held, down, up;
    void ClearEdges() {
      down.reset();
      up.reset();
    }
    // A change that would undo this frame's edge of the same control.
    bool Blocks(size_t i, bool press) const { return press ? up[i] : down[i]; }
    void Apply(size_t i, bool press) {
      if (held[i] == press) return;
      held[i] = press;
      (press ? down : up)[i] = true;
    }
  };
  using Kind = InputEvent::Kind;
  using Event = InputEvent;
  template <class E>
  static size_t Index(E e) {
    return static_cast<size_t>(e);
  }
  static bool ValidButton(int b) { return b >= 0 && b < kMouseButtonCount; }
  // Applies one event; false (and no change) when it must wait for the next frame.
  bool Apply(const Event& e);
  bool ApplyTouch(const Event& e);
  bool ApplyReleaseAll();
  Touch* FindTouch(int fingerId);
  static bool Live(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

  std::vector<Event> queue_;
  Edges<static_cast<size_t>(KeyCode::Count)> keys_;
  Edges<kMouseButtonCount> mouse_;
  Edges<static_cast<size_t>(GamepadButton::Count)> pad_;
  std::vector<Touch> touches_;
  std::vector<Vec2> touchStart_;  // each touch's position at the start of the frame
  Vec2 mousePos_{0};
  Vec2 wheel_{0};
  bool mousePresent_ = false;
  std::optional<int> mouseFinger_;  // the finger acting as mouse button 0
  bool mouseFollowsTouch_ = false;
  bool padConnected_ = false;
  std::string typed_;
  bool textInputWanted_ = false;
  float axes_[static_cast<size_t>(GamepadAxis::Count)] = {};
  mutable std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace vt
