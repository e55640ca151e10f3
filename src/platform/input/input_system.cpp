/*
 * Turns queued device events into the input state of one frame. Driver calls only append to
 * queue_; BeginFrame clears the previous edges, ages the touches, then applies events from the
 * front until one is refused. An event is refused when it would undo something that has to stay
 * visible this frame, and it then waits with those behind it, in order. Keys, mouse buttons and
 * pad buttons share the Edges bookkeeping, while touches_ and touchStart_ are parallel vectors
 * that must grow and shrink together.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace vt {

InputSystem& InputSystem::Install(Engine& engine) {
  if (auto* existing = engine.Get<InputSystem>()) return *existing;
  return engine.AddSubsystem<InputSystem>();
}

void InputSystem::KeyDown(KeyCode key) {
  // Range is checked on entry because Apply uses the code directly as a bitset index.
  if (key != KeyCode::None && key < KeyCode::Count) queue_.push_back({Kind::Key, static_cast<int>(key), true});
}
void InputSystem::KeyUp(KeyCode key) {
  if (key != KeyCode::None && key < KeyCode::Count) queue_.push_back({Kind::Key, static_cast<int>(key), false});
}
void InputSystem::TypeText(std::string_view utf8) {
  if (!utf8.empty()) queue_.push_back({.kind = Kind::Text, .text = std::string(utf8)});
}
void InputSystem::PointerMove(Vec2 p) { queue_.push_back({Kind::Move, 0, false, p}); }
void InputSystem::PointerDown(int b) {
  if (ValidButton(b)) queue_.push_back({Kind::Mouse, b, true});
}
void InputSystem::PointerUp(int b) {
  if (ValidButton(b)) queue_.push_back({Kind::Mouse, b, false});
}
void InputSystem::PointerWheel(Vec2 d) { queue_.push_back({Kind::Wheel, 0, false, d}); }
void InputSystem::PointerLeave() { queue_.push_back({Kind::Leave}); }
void InputSystem::TouchBegin(int id, Vec2 p) { queue_.push_back({Kind::TouchBegin, id, false, p}); }
void InputSystem::TouchMove(int id, Vec2 p) { queue_.push_back({Kind::TouchMove, id, false, p}); }
void InputSystem::TouchEnd(int id, Vec2 p) { queue_.push_back({Kind::TouchEnd, id, false, p}); }
void InputSystem::TouchCancel(int id) { queue_.push_back({Kind::TouchCancel, id}); }
void InputSystem::SetGamepadConnected(bool c) { queue_.push_back({Kind::PadConnected, 0, c}); }
void InputSystem::SetGamepadAxis(GamepadAxis a, float v) {
  if (a < GamepadAxis::Count) queue_.push_back({Kind::PadAxis, static_cast<int>(a), false, Vec2{0}, v});
}
void InputSystem::SetGamepadButton(GamepadButton b, bool pressed) {
  if (b < GamepadButton::Count) queue_.push_back({Kind::PadButton, static_cast<int>(b), pressed});
}
void InputSystem::ReleaseAll() { queue_.push_back({Kind::ReleaseAll}); }

void InputSystem::BeginFrame() {
  // Only the down and up edges go; held bits carry over until a release is applied.
  keys_.ClearEdges();
  mouse_.ClearEdges();
  pad_.ClearEdges();
  wheel_ = Vec2{0};
  typed_.clear();

  // Touches that ended last frame are gone; the rest stand still until a move says otherwise.
  for (size_t i = touches_.size(); i-- > 0;) {
    // Walking from the back keeps the indexes still to be visited valid after an erase. The same
    // index leaves both vectors, so they stay paired.
    if (!Live(touches_[i])) {
      touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
      touchStart_.erase(touchStart_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (size_t i = 0; i < touches_.size(); ++i) {
    touches_[i].phase = TouchPhase::Stationary;
    touches_[i].deltaPosition = Vec2{0};
    // The base for this frame's delta, fixed before any move is applied.
    touchStart_[i] = touches_[i].position;
  }
  // Starts true when a finger already drives the mouse, and stays true for the frame in which that
  // finger lifts, although mouseFinger_ is reset then.
  mouseFollowsTouch_ = mouseFinger_.has_value();

  size_t applied = 0;
  // Stops at the first refused event instead of skipping it, since later events may depend on it.
  // onApplied does not see an event until the frame that accepts it.
  while (applied < queue_.size() && Apply(queue_[applied])) {
    if (onApplied) onApplied(queue_[applied]);
    ++applied;
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

bool InputSystem::Apply(const Event& e) {
  auto code = static_cast<size_t>(e.code);
  switch (e.kind) {
    case Kind::Key:
      // Press, release, press of one key queued together take three frames: the release is blocked
      // by the first frame's down edge, the second press by the next frame's up edge.
      if (keys_.Blocks(code, e.press)) return false;
      keys_.Apply(code, e.press);
      return true;
    case Kind::Mouse:
      if (mouse_.Blocks(code, e.press)) return false;
      mouse_.Apply(code, e.press);
      return true;
    case Kind::Text:
      typed_ += e.text;
      return true;
    case Kind::Move:
      mousePos_ = e.pos;
      mousePresent_ = true;
      return true;
    case Kind::Wheel:
      wheel_ += e.pos;
      return true;
    case Kind::Leave:
      mousePresent_ = false;
      return true;
    case Kind::PadConnected:
      padConnected_ = e.press;
      if (!padConnected_) {
        // A pad that goes away lets go of everything it held.
        for (size_t i = 0; i < pad_.held.size(); ++i)
          if (pad_.held[i]) pad_.Apply(i, false);
        // Axes keep their last reported value, so without this a stick pushed at unplugging would
        // stay pushed.
        std::fill(std::begin(axes_), std::end(axes_), 0.f);
      }
      return true;
    case Kind::PadAxis:
      padConnected_ = true;
      axes_[code] = std::clamp(e.value, -1.f, 1.f);
      return true;
    case Kind::PadButton:
      if (pad_.Blocks(code, e.press)) return false;
      // Set only after the Blocks test, so a refused event changes nothing.
      padConnected_ = true;
      pad_.Apply(code, e.press);
      return true;
    case Kind::ReleaseAll:
      return ApplyReleaseAll();
    default:
      // The kinds left over are the four touch ones.
      return ApplyTouch(e);
  }
}

Touch* InputSystem::FindTouch(int fingerId) {
  // Also finds a touch that ended this frame, so callers test Live themselves.
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool InputSystem::ApplyTouch(const Event& e) {
  Touch* t = FindTouch(e.code);
  bool isMouse = mouseFinger_ && *mouseFinger_ == e.code;
  if (e.kind == Kind::TouchBegin) {
    // A second begin for a finger still down is consumed without effect.
    if (t) return Live(*t);  // a finger that lifted this frame comes back next frame
    bool anyLive = std::any_of(touches_.begin(), touches_.end(), Live);
    // A finger takes the mouse only when no other is down. If fingers 1 and 2 are down and 1
    // lifts, a new finger 3 does not become the mouse while 2 remains.
    bool becomesMouse = simulateMouseWithTouches && !mouseFinger_ && !anyLive;
    // Tested before the touch is added, so a refusal leaves no trace. It happens when the left
    // button was released this frame, as in two quick taps; the second begins next frame.
    if (becomesMouse && mouse_.Blocks(kMouseLeft, true)) return false;
    touches_.push_back({e.code, e.pos, Vec2{0}, TouchPhase::Began});
    touchStart_.push_back(e.pos);
    if (becomesMouse) {
      mouseFinger_ = e.code;
      mouseFollowsTouch_ = true;
      mousePos_ = e.pos;
      mouse_.Apply(kMouseLeft, true);
    }
    return true;
  }
  if (!t || !Live(*t)) return true;  // nothing to move or end: the driver lost track, ignore
  // The touch's offset in touches_ is also its index in touchStart_.
  auto index = static_cast<size_t>(t - touches_.data());
  if (e.kind == Kind::TouchMove) {
    t->position = e.pos;
    // A touch in its first frame stays Began with a zero delta; only its position follows the
    // move.
    if (t->phase != TouchPhase::Began) {
      // Measured from the start of the frame, so several moves add up: from x 100 to 104 and then
      // 110 the delta ends at 10, not 6. A finger that returns to its start reads Stationary.
      t->deltaPosition = e.pos - touchStart_[index];
      t->phase = t->deltaPosition == Vec2{0} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    if (isMouse) mousePos_ = e.pos;
    return true;
  }
  // End or cancel: a touch that began this frame keeps its Began frame.
  if (t->phase == TouchPhase::Began) return false;
  if (e.kind == Kind::TouchEnd) {
    t->position = e.pos;
    t->deltaPosition = e.pos - touchStart_[index];
    t->phase = TouchPhase::Ended;
  } else {
    // A cancel carries no position, so the last known one stays.
    t->phase = TouchPhase::Canceled;
  }
  if (isMouse) {
    mousePos_ = t->position;
    // Lifting the finger releases the left button in the same frame, and resetting mouseFinger_
    // lets a later touch take over.
    mouse_.Apply(kMouseLeft, false);
    mouseFinger_.reset();
  }
  return true;
}

bool InputSystem::ApplyReleaseAll() {
  // All refusals are decided before anything changes, so the release happens completely or not at
  // all. A key pressed just before focus is lost still reads down this frame and is released in
  // the next.
  if (keys_.down.any() || mouse_.down.any() || pad_.down.any()) return false;
  for (const auto& t : touches_)
    if (t.phase == TouchPhase::Began) return false;
  for (size_t i = 0; i < keys_.held.size(); ++i)
    if (keys_.held[i]) keys_.Apply(i, false);
  for (size_t i = 0; i < mouse_.held.size(); ++i)
    if (mouse_.held[i]) mouse_.Apply(i, false);
  for (size_t i = 0; i < pad_.held.size(); ++i)
    if (pad_.held[i]) pad_.Apply(i, false);
  for (auto& t : touches_)
    if (Live(t)) t.phase = TouchPhase::Canceled;
  // The loop above has already released the button this finger held.
  mouseFinger_.reset();
  return true;
}

float InputSystem::GetGamepadAxis(GamepadAxis a) const {
  return a < GamepadAxis::Count ? axes_[static_cast<size_t>(a)] : 0.f;
}

float InputSystem::GetAxis(std::string_view name) const {
  KeyCode plus[2], minus[2];
  GamepadButton padPlus, padMinus;
  GamepadAxis stickAxis;
  if (name == "Horizontal") {
    plus[0] = KeyCode::RightArrow, plus[1] = KeyCode::D, minus[0] = KeyCode::LeftArrow, minus[1] = KeyCode::A;
    padPlus = GamepadButton::DpadRight, padMinus = GamepadButton::DpadLeft, stickAxis = GamepadAxis::LeftX;
  } else if (name == "Vertical") {
    plus[0] = KeyCode::UpArrow, plus[1] = KeyCode::W, minus[0] = KeyCode::DownArrow, minus[1] = KeyCode::S;
    padPlus = GamepadButton::DpadUp, padMinus = GamepadButton::DpadDown, stickAxis = GamepadAxis::LeftY;
  } else {
    // insert reports true only for a name not seen before, which limits the warning to one per
    // name. The set is mutable because this method is const.
    if (unknownAxes_.insert(std::string(name)).second)
      Debug::LogWarning("Input axis '" + std::string(name) + "' is not set up; it reads 0");
    return 0;
  }
  float keys = 0;
  // Two controls for the same direction count once, and opposite directions cancel to 0.
  if (GetKey(plus[0]) || GetKey(plus[1]) || GetGamepadButton(padPlus)) keys += 1;
  if (GetKey(minus[0]) || GetKey(minus[1]) || GetGamepadButton(padMinus)) keys -= 1;
  float stick = GetGamepadAxis(stickAxis);
  // The dead zone cuts without rescaling: 0.14 becomes 0, while 0.2 stays 0.2.
  if (std::fabs(stick) < kStickDeadZone) stick = 0;
  // A tie goes to the keys: key +1 against stick -1 gives +1. With left and right both held the
  // keys give 0, so a stick at 0.5 wins.
  return std::fabs(keys) >= std::fabs(stick) ? keys : stick;
}

}  // namespace vt
