/*
 * Runs the tweens as a list of shared records. Start appends one, AfterLateUpdate moves its clock
 * on, calls Begin once the delay is over and then Apply each frame until the end. Stop, Begin and
 * the loop itself only mark records done; they are erased after the loop, so indexes stay valid
 * while callbacks call back into the system.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <exception>
#include <string>

namespace vt {

namespace {

using Kind = TweenSystem::Kind;

Vec3 Current(Kind kind, bool isLocal, const GameObject& obj) {
  if (kind == Kind::Scale) return obj.transform().localScale();
  return isLocal ? obj.transform().localPosition() : obj.transform().position();
}

void Set(Kind kind, bool isLocal, GameObject& obj, const Vec3& v) {
  if (kind == Kind::Scale)
    obj.transform().setLocalScale(v);
  else if (isLocal)
    obj.transform().setLocalPosition(v);
  else
    obj.transform().setPosition(v);
}

// args' vector for this kind over `base`, then its single axes over that.
Vec3 Resolve(Kind kind, const TweenArgs& a, const Vec3& base) {
  Vec3 v = (kind == Kind::Scale ? a.scale : a.position).value_or(base);
  if (a.x) v.x = *a.x;
  if (a.y) v.y = *a.y;
  if (a.z) v.z = *a.z;
  return v;
}

// Runs a callback; false (and a log line) when it threw.
template <class F>
bool Guarded(const GameObject& obj, const char* what, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Debug::LogError("tween of '" + obj.Path() + "': " + what + " stopped by an error: " + e.what());
    return false;
  }
}

}  // namespace

TweenSystem& TweenSystem::Of(Engine& engine) {
  if (auto* s = engine.Get<TweenSystem>()) return *s;
  return engine.AddSubsystem<TweenSystem>();
}

void TweenSystem::Start(Kind kind, bool from, GameObject& obj, TweenArgs args) {
  auto t = std::make_shared<Running>();
  t->kind = kind;
  t->from = from;
  t->target = &obj;
  t->args = std::move(args);
  t->bornFrame = obj.engine().time().frameCount;
  if (kind != Kind::Value && from) {
    // The resting value must be read before Set moves the object. At y = 0, a move from y = 1000
    // gets end.y = 0 and start.y = 1000, and the unset axes are equal in both.
    t->end = Current(kind, t->args.isLocal, obj);
    t->start = Resolve(kind, t->args, t->end);
    Set(kind, t->args.isLocal, obj, t->start);
  }
  tweens_.push_back(std::move(t));
}

void TweenSystem::Stop(const GameObject* obj) {
  for (auto& t : tweens_)
    if (t->target.get() == obj) t->done = true;
}

int TweenSystem::Count(const GameObject* obj) const {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->done && obj && t->target.get() == obj) ++n;
  return n;
}

int TweenSystem::count() const {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->done && t->target) ++n;
  return n;
}

void TweenSystem::ObjectDestroyed(GameObject& obj) { Stop(&obj); }

void TweenSystem::Begin(Running& t, GameObject& obj) {
  t.started = true;
  if (t.kind == Kind::Value) return;
  // Tweens still waiting out their delay are spared; when one of them begins, it ends this one in
  // turn. Value tweens returned above, so they never replace each other.
  for (auto& other : tweens_)
    if (other.get() != &t && other->started && !other->done && other->kind == t.kind && other->target.get() == &obj)
      other->done = true;
  if (!t.from) {
    t.start = Current(t.kind, t.args.isLocal, obj);
    t.end = Resolve(t.kind, t.args, t.start);
  }
}

bool TweenSystem::Apply(Running& t, GameObject& obj, float eased) {
  if (t.kind != Kind::Value) {
    // `eased` may leave 0..1 on the overshooting curves, which carries the object past either end.
    Set(t.kind, t.args.isLocal, obj, t.start + (t.end - t.start) * eased);
    return true;
  }
  if (!t.args.onUpdate) return true;
  const float value = t.args.from + (t.args.to - t.args.from) * eased;
  return Guarded(obj, "onUpdate", [&] { t.args.onUpdate(value); });
}

void TweenSystem::AfterLateUpdate() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  const TimeState& time = engine->time();
  // By index over shared handles: callbacks may start, stop or replace tweens.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // The copied handle keeps the record alive if a callback starts a tween and the vector
    // reallocates.
    std::shared_ptr<Running> t = tweens_[i];
    if (t->done) continue;
    GameObject* obj = t->target.get();
    if (!obj || obj->destroyPending()) {
      t->done = true;
      continue;
    }
    // A tween started by a callback in this pass is reached by this same loop, but its bornFrame
    // holds it back until the next frame. Skipped tweens gain no elapsed time, so an inactive
    // object resumes where it left off.
    if (t->bornFrame >= time.frameCount || !obj->activeInHierarchy()) continue;
    t->elapsed += t->args.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    const double delay = std::max(t->args.delay, 0.f);
    if (t->elapsed < delay) continue;
    if (!t->started) Begin(*t, *obj);
    // Time beyond the delay counts towards the run: with delay 0.5, time 0.4 and elapsed 0.6, run
    // is 0.1 and the curve is read at 0.25.
    const double run = t->elapsed - delay;
    // Testing time <= 0 here also keeps the division below from dividing by zero.
    const bool ending = t->args.time <= 0 || run >= t->args.time;
    const float eased = ending ? 1.f : Ease(t->args.easeType, static_cast<float>(run / t->args.time));
    if (!Apply(*t, *obj, eased) || ending) {
      // Read after Apply and before done is set: if onUpdate stopped this tween, onComplete must
      // not run.
      const bool completed = !t->done && ending;
      t->done = true;
      if (completed && t->args.onComplete) Guarded(*obj, "onComplete", t->args.onComplete);
    }
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Running>& t) { return t->done; });
}

}  // namespace vt
