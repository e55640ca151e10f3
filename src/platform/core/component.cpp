/*
 * Gives components their lifecycle switches, timers and coroutines, while the engine holds the
 * lists behind them. Starting work appends an entry tagged with its owner; stopping or cancelling
 * just marks entries, and the engine's own passes drop them later. That keeps these calls legal
 * from inside a callback the engine is running from those same lists.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace vt {

// The copy has no object, sequence number or lifecycle flags, so it goes through Awake, OnEnable
// and Start on its own account.
Component::Component(const Component& o)
    : Object(o), enabled_(o.enabled_), steps_(o.steps_), typeKey_(o.typeKey_), cloner_(o.cloner_) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending()) return;
  Engine& eng = gameObject_->engine();
  // enabledCalled_ changes before each callback, so a callback that switches the component back
  // gets the matching opposite call.
  if (e && !enabledCalled_) {
    if (!awoken_) {
      awoken_ = true;
      eng.SafeCall(this, "Awake", [this] { Awake(); });
    }
    enabledCalled_ = true;
    eng.SafeCall(this, "OnEnable", [this] { OnEnable(); });
    if (!started_) eng.pendingStart_.push_back(this);
  } else if (!e && enabledCalled_) {
    enabledCalled_ = false;
    eng.SafeCall(this, "OnDisable", [this] { OnDisable(); });
  }
}

// The rate of -1 marks a single call. At time 10 a delay of 2 makes it due at 12.
void Component::Invoke(std::function<void()> fn, float delay, std::string name) {
  Engine& e = gameObject_->engine();
  e.timers_.push_back({this, weak_from_this(), std::move(name), std::move(fn), e.time().time + delay, -1.f});
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float rate, std::string name) {
  Engine& e = gameObject_->engine();
  e.timers_.push_back({this, weak_from_this(), std::move(name), std::move(fn), e.time().time + delay, rate});
}

void Component::CancelInvoke(const std::string& name) {
  for (auto& t : gameObject_->engine().timers_)
    if (t.owner == this && t.name == name) t.cancelled = true;
}

void Component::CancelInvoke() {
  for (auto& t : gameObject_->engine().timers_)
    if (t.owner == this) t.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
  for (auto& t : gameObject_->engine().timers_)
    if (t.owner == this && !t.cancelled && t.name == name) return true;
  return false;
}

void Component::StartCoroutine(Coroutine c, std::string name) {
  Engine& e = gameObject_->engine();
  auto co = std::make_shared<Coroutine>(std::move(c));
  // Runs at once up to its first wait, as the engine does.
  if (!co->Step()) return;
  e.routines_.push_back({this, weak_from_this(), std::move(name), std::move(co), false});
}

void Component::StopCoroutine(const std::string& name) {
  for (auto& r : gameObject_->engine().routines_)
    if (r.owner == this && r.name == name) r.stopped = true;
}

void Component::StopAllCoroutines() {
  if (!gameObject_) return;
  for (auto& r : gameObject_->engine().routines_)
    if (r.owner == this) r.stopped = true;
}

// False during a coroutine's first stretch, as StartCoroutine lists it only after that has run.
bool Component::IsRunningCoroutine(const std::string& name) const {
  for (auto& r : gameObject_->engine().routines_)
    if (r.owner == this && !r.stopped && r.name == name && !r.co->done()) return true;
  return false;
}

void Component::Destroy(Component* c) {
  if (!c || c->destroyPending()) return;
  c->destroyPending_ = true;
  c->gameObject_->engine().componentDestroyQueue_.push_back(c);
}

}  // namespace vt
