/*
 * Forwards the facade's calls to the TweenSystem of the object's engine. The five starters share
 * Launch, which passes on a kind and a from flag and adds the system on first use. Stop and Count
 * only look the system up, so asking about an object never creates one.
 */
#include "platform/tween/tween.h"

#include <string>

#include "platform/tween/tween_system.h"

namespace vt {

namespace {

using Kind = TweenSystem::Kind;

void Launch(const char* what, Kind kind, bool from, GameObject* obj, TweenArgs&& args) {
  if (!obj) {
    // `what` is used just for this message, so the log names the call that was made.
    Debug::LogWarning(std::string("Tween::") + what + ": no object, nothing to tween");
    return;
  }
  TweenSystem::Of(obj->engine()).Start(kind, from, *obj, std::move(args));
}

}  // namespace

void Tween::MoveFrom(GameObject* obj, TweenArgs args) { Launch("MoveFrom", Kind::Move, true, obj, std::move(args)); }
void Tween::MoveTo(GameObject* obj, TweenArgs args) { Launch("MoveTo", Kind::Move, false, obj, std::move(args)); }
void Tween::ScaleFrom(GameObject* obj, TweenArgs args) { Launch("ScaleFrom", Kind::Scale, true, obj, std::move(args)); }
void Tween::ScaleTo(GameObject* obj, TweenArgs args) { Launch("ScaleTo", Kind::Scale, false, obj, std::move(args)); }
void Tween::ValueTo(GameObject* obj, TweenArgs args) { Launch("ValueTo", Kind::Value, false, obj, std::move(args)); }

void Tween::Stop(GameObject* obj) {
  if (!obj) return;
  // Without a system there are no tweens to end.
  if (auto* sys = obj->engine().Get<TweenSystem>()) sys->Stop(obj);
}

int Tween::Count(const GameObject* obj) {
  if (!obj) return 0;
  auto* sys = obj->engine().Get<TweenSystem>();
  return sys ? sys->Count(obj) : 0;
}

}  // namespace vt
