#pragma once
// Tweens: an object's position or scale, or a plain number, animated over
// time along an easing curve. The game's facade, in the engine's words:
//
//   Tween::MoveFrom(popUp, {.y = 1000, .time = 0.4f, .easeType = EaseType::spring, .isLocal = true});
//   Tween::ScaleFrom(closeBtn, {.x = 0, .y = 0, .time = 0.5f, .delay = 2.5f, .easeType = EaseType::spring});
//   Tween::ScaleTo(pic, {.x = 1.5f, .y = 1.5f, .time = 0.3f, .easeType = EaseType::easeOutSine});
//   Tween::ValueTo(img, {.from = 0, .to = 1, .time = 1, .ignoreTimeScale = true,
//                        .onUpdate = [](float a) { ... }});
//   Tween::Stop(popUp);
//
// Rules:
// - A "from" tween puts the object at the start value at once (during its
//   delay too) and animates back to where it was; a "to" tween reads its
//   start value when its delay ends, and unset axes keep that value.
// - Tweens advance after LateUpdate, from the frame after the one they were
//   made in, by the frame's scaled time, or its real time with
//   ignoreTimeScale (so they run while the time scale is 0). The delay counts
//   on the same clock. They hold while their object is inactive.
// - When a move or scale tween starts (its delay over), a move or scale tween
//   of the same kind already running on the object stops: the newer one wins.
//   Value tweens never stop one another.
// - The last frame applies the exact end value, then onComplete runs once.
//   Stop, and the destruction of the object, end tweens without onComplete.
// - An error thrown by a callback is logged and ends that tween.
#include <functional>
#include <optional>

#include "platform/core/math.h"
#include "platform/tween/easing.h"

namespace vt {

class GameObject;

// The options of one tween. With designated initializers, fields must be
// named in this order.
struct TweenArgs {
  // Move: the start (From) or end (To) position; scale: the start or end
  // scale. x, y and z set single axes over it; an axis set by neither keeps
  // the object's value.
  std::optional<Vec3> position{};
  std::optional<Vec3> scale{};
  std::optional<float> x{};
  std::optional<float> y{};
  std::optional<float> z{};
  // ValueTo: the number goes from `from` to `to`.
  float from = 0;
  float to = 0;
  float time = 1;   // seconds from start to end; 0 or less ends at once
  float delay = 0;  // seconds before it starts
  EaseType easeType = EaseType::easeOutExpo;
  // Move: positions are the object's local position (else its world position).
  bool isLocal = false;
  // Counts real time: the tween runs whatever the time scale (popups on a paused race).
  bool ignoreTimeScale = false;
  // ValueTo: called with the current number on every frame the tween runs.
  std::function<void(float)> onUpdate{};
  // Called once when the tween ends on its own.
  std::function<void()> onComplete{};
};

// The tweening facility of the current engine. A null object is logged and
// ignored.
struct Tween {
  // From args' position (or axes) back to the current position.
  static void MoveFrom(GameObject* obj, TweenArgs args);
  // From the position at start to args' position (or axes).
  static void MoveTo(GameObject* obj, TweenArgs args);
  // From args' scale (or axes) back to the current local scale.
  static void ScaleFrom(GameObject* obj, TweenArgs args);
  // From the local scale at start to args' scale (or axes).
  static void ScaleTo(GameObject* obj, TweenArgs args);
  // A number from args.from to args.to, reported through args.onUpdate; the
  // object owns the tween (Stop and its destruction end it).
  static void ValueTo(GameObject* obj, TweenArgs args);
  // Ends every tween of the object (not of its children), leaving it where it is.
  static void Stop(GameObject* obj);
  // Tweens of the object not yet ended, waiting ones included.
  static int Count(const GameObject* obj);
};

}  // namespace vt
