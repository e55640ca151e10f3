/*
 * Runs the game frame by frame and owns its objects, timers and coroutines. Step moves the clocks
 * and then takes components and subsystems through fixed phases, from queued calls and physics to
 * rendering, destruction and scene loads. Register keeps the run lists in execution order, and the
 * phases walk snapshots of them, so callbacks may add or remove components. Destruction is queued
 * during the frame and carried out near its end, which keeps raw pointers usable until then.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <unordered_set>

namespace vt {

namespace {
// One for the whole program, not one per thread. Step and the destructor set it for their duration
// and then restore it.
Engine* g_current = nullptr;
}

Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  Engine* saved = g_current;
  g_current = this;
  // Everything goes, persistent objects included; then the subsystems close.
  for (auto& o : objects_)
    if (!o->transform().parent()) o->MarkDestroyPending();
  // Collected before any callback runs, since an OnDestroy that creates an object would grow
  // objects_ during the walk.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform().parent()) roots.push_back(o.get());
  // No phase runs again: the run lists empty at once, so that unregistering
  // each component finds nothing to search for it (a race's thousands of
  // components each searched every list).
  components_.edit().clear();
  for (auto& list : stepLists_) list.edit().clear();
  pendingStart_.clear();
  for (auto* r : roots) DestroyNow(r);
  objects_.clear();
  objectsByName_.clear();
  timers_.clear();
  routines_.clear();
  ShutdownSubsystems();
  subsystems_.clear();
  subsystemSlots_.clear();
  sortedSubsystems_.edit().clear();
  // If this engine was the current one, the engine before it takes over; otherwise the current one
  // stays.
  g_current = (saved == this) ? previous_ : saved;
}

void Engine::ShutdownSubsystems() {
  if (shutDown_) return;
  // Set before the calls, so subsystems shut down once even if this is reached again.
  shutDown_ = true;
  ForEachSubsystem([](Subsystem& s) { s.Shutdown(); });
}

Engine* Engine::Current() { return g_current; }

// The counter is shared by all engines, so no two calls get the same slot.
size_t Engine::NextSubsystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void Engine::SortSubsystems() {
  std::vector<Subsystem*>& sorted = sortedSubsystems_.edit();
  sorted.clear();
  for (auto& [k, s] : subsystems_) sorted.push_back(s.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
}

void Engine::LogStepError(Component* c, const char* phase, const char* what) {
  std::string where = c && c->gameObject() ? c->gameObject()->Path() : std::string("?");
  log_.Write(LogLevel::Error, std::string(phase) + " of '" + where + "' stopped by an error: " + what);
}

// The engine keeps the owning pointer and callers get a raw one. The newest object has the highest
// sequence number, so appending keeps its name list in creation order.
GameObject* Engine::NewObject(const std::string& name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(this, name);
  GameObject* raw = o.get();
  raw->seq_ = nextObjectSeq_++;
  objects_.push_back(std::move(o));
  objectsByName_[raw->name()].push_back(raw);
  if (parent) raw->transform().Attach(&parent->transform());
  return raw;
}

// Null when no object has the name. The list can still hold objects waiting for destruction, as
// EraseDestroyedObjects is what takes those out.
const std::vector<GameObject*>* Engine::ObjectsNamed(const std::string& name) const {
  auto it = objectsByName_.find(name);
  return it == objectsByName_.end() ? nullptr : &it->second;
}

// Inserts by age, not at the end: an object with sequence 5 goes between 3 and 9. Call it once the
// object has its new name.
void Engine::IndexName(GameObject* o) {
  auto& list = objectsByName_[o->name()];
  auto pos = std::upper_bound(list.begin(), list.end(), o,
                              [](const GameObject* a, const GameObject* b) { return a->seq_ < b->seq_; });
  list.insert(pos, o);
}

// Looks the list up by the object's present name, so it must run before that name changes.
void Engine::UnindexName(GameObject* o) {
  auto it = objectsByName_.find(o->name());
  if (it == objectsByName_.end()) return;
  std::erase(it->second, o);
  if (it->second.empty()) objectsByName_.erase(it);
}

const std::vector<GameObject*>* Engine::ObjectsTagged(const std::string& tag) const {
  auto it = objectsByTag_.find(tag);
  return it == objectsByTag_.end() ? nullptr : &it->second;
}

// Untagged objects are left out of the index. tagClock_ moves with each change here and in
// UnindexTag, so a result kept from an earlier lookup can be recognised as old.
void Engine::IndexTag(GameObject* o) {
  if (o->tag() == GameObject::kUntagged) return;
  auto& list = objectsByTag_[o->tag()];
  auto pos = std::upper_bound(list.begin(), list.end(), o,
                              [](const GameObject* a, const GameObject* b) { return a->seq_ < b->seq_; });
  list.insert(pos, o);
  ++tagClock_;
}

void Engine::UnindexTag(GameObject* o) {
  auto it = objectsByTag_.find(o->tag());
  if (it == objectsByTag_.end()) return;
  std::erase(it->second, o);
  if (it->second.empty()) objectsByTag_.erase(it);
  ++tagClock_;
}

void Engine::EraseDestroyedObjects() {
  for (auto& o : objects_)
    if (o->destroyPending()) {
      // Both indexes hold raw pointers, so the entries go before the objects are freed.
      UnindexName(o.get());
      UnindexTag(o.get());
    }
  std::erase_if(objects_, [](auto& o) { return o->destroyPending(); });
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->destroyPending()) out.push_back(o.get());
  return out;
}

// A value other than the three single steps gives the list of all components.
SnapshotList<Component*>& Engine::StepList(unsigned char step) {
  return step == Component::kFixedUpdateStep  ? stepLists_[0]
         : step == Component::kUpdateStep     ? stepLists_[1]
         : step == Component::kLateUpdateStep ? stepLists_[2]
                                              : components_;
}

// The component gets its sequence number first, as the insertion compares it. With orders -10, 0,
// 0, 5 in a list, a new 0 goes after the second 0. The binary search needs sorted lists, so a
// component's ExecutionOrder must not change while it is registered.
void Engine::Register(Component* c) {
  c->seq_ = nextSeq_++;
  const int order = c->ExecutionOrder();
  auto insert = [c, order](SnapshotList<Component*>& snapshotList) {
    std::vector<Component*>& list = snapshotList.edit();
    auto pos = std::upper_bound(list.begin(), list.end(), c, [order](Component* a, Component* b) {
      int ob = b->ExecutionOrder();
      return order < ob || (order == ob && a->seq_ < b->seq_);
    });
    list.insert(pos, c);
  };
  insert(components_);
  for (unsigned char step : {Component::kFixedUpdateStep, Component::kUpdateStep, Component::kLateUpdateStep})
    if (c->steps_ & step) insert(StepList(step));
}

void Engine::Unregister(Component* c) {
  std::erase(components_.edit(), c);
  for (unsigned char step : {Component::kFixedUpdateStep, Component::kUpdateStep, Component::kLateUpdateStep})
    if (c->steps_ & step) std::erase(StepList(step).edit(), c);
  std::erase(pendingStart_, c);
  // Timers and coroutines are marked, not erased, because RunTimers or RunCoroutines may be
  // walking these lists by index.
  for (auto& t : timers_)
    if (t.owner == c) t.cancelled = true;
  for (auto& r : routines_)
    if (r.owner == c) r.stopped = true;
}

void Engine::RunStarts() {
  // A Start may enable or create components; those land in the emptied queue and start in the next
  // round of this same call.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
      int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
      return oa < ob || (oa == ob && a->seq_ < b->seq_);
    });
    // A component switched off and on before its Start is queued twice. Sorting puts the copies
    // side by side, so unique removes the extra one.
    batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
    for (auto* c : batch) {
      // One that is disabled by now is dropped, but enabling it queues it again because started_
      // is still false.
      if (c->started_ || c->destroyPending() || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      SafeCall(c, "Start", [c] { c->Start(); });
    }
  }
}

template <class F>
void Engine::ForEachRunnable(F&& f, unsigned char step) {
  // Flags are read just before each call, so a component disabled or destroyed earlier in the pass
  // is skipped. One created during Update has no Start yet and waits for the next RunStarts.
  const auto snapshot = StepList(step).snapshot();
  for (auto* c : *snapshot) {
    if (c->destroyPending() || !c->started_ || !c->isActiveAndEnabled()) continue;
    f(c);
  }
}

void Engine::RunTimers() {
  const double now = time_.time;
  // Walked by index with the size read anew, since a call may append timers and move the storage.
  // An added timer that is already due runs in this pass.
  for (size_t i = 0; i < timers_.size(); ++i) {
    // The guard bounds how many missed periods one timer can catch up in a frame.
    for (int guard = 0; guard < 100000; ++guard) {
      Timer& t = timers_[i];
      if (t.cancelled || t.alive.expired() || t.owner->destroyPending()) break;
      if (t.next > now + 1e-9) break;
      auto fn = t.fn;
      Component* owner = t.owner;
      // A single call is cancelled before it runs, so IsInvoking is already false inside it.
      if (t.rate < 0)
        t.cancelled = true;
      else if (t.rate <= 0)
        t.next = now + 1e-6;  // a rate of 0 calls once a frame
      else
        t.next += t.rate;
      // Periods count from the due time, not from now, so they don't drift. Due at 1.0 with a rate
      // of 0.5, a timer seen at 2.1 is called three times and is next due at 2.5.
      SafeCall(owner, "Invoke", fn);  // may add timers: t is not used after this
    }
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled || t.alive.expired(); });
}

void Engine::RunCoroutines() {
  const size_t count = routines_.size();  // those started during this pass wait for the next
  for (size_t i = 0; i < count; ++i) {
    if (routines_[i].stopped || routines_[i].alive.expired() || routines_[i].owner->destroyPending()) {
      routines_[i].stopped = true;
      continue;
    }
    // The copy keeps the coroutine alive while it runs, even if it starts another and routines_
    // moves its storage.
    auto co = routines_[i].co;
    if (!co->Step()) routines_[i].stopped = true;
  }
  std::erase_if(routines_, [](const Routine& r) { return r.stopped || r.co->done(); });
}

// Each closing call answers an opening one: OnDisable needs a delivered OnEnable, OnDestroy an
// Awake. The caller still has to remove the component from its object.
void Engine::DestroyComponentNow(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
  }
  if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
  Unregister(c);
}

void Engine::DestroyNow(GameObject* obj) {
  // Deactivate the whole tree first (OnDisable), then OnDestroy children first.
  if (obj->destroyed_) return;
  std::vector<GameObject*> tree;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    // Marked before any callback, so a nested or repeated destroy of an object in this tree
    // returns at once.
    g->destroyed_ = true;
    tree.push_back(g);
    for (auto* ch : g->transform().children()) collect(ch->gameObject());
  };
  collect(obj);
  for (auto* g : tree)
    for (auto& c : g->components_)
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        SafeCall(c.get(), "OnDisable", [&] { c->OnDisable(); });
      }
  // The tree lists parents before their children, so walking it backwards reverses that. A with
  // children B and C, and D under C, is collected as A, B, C, D and destroyed as D, C, B, A.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) {
      if (c->awoken_) SafeCall(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
      Unregister(c.get());
    }
    // Subsystems hear of the object after its components' OnDestroy but while it still exists, so
    // they can let go of what they hold for it.
    ForEachSubsystem([g](Subsystem& s) { s.ObjectDestroyed(*g); });
  }
  obj->transform().Detach();
  // Components are freed only after every OnDestroy in the tree has run, so those callbacks can
  // still reach one another's components. The objects themselves stay in objects_ until
  // EraseDestroyedObjects.
  for (auto* g : tree) {
    g->MarkDestroyPending();
    g->components_.clear();
  }
}

void Engine::DestroyPending() {
  // Delayed destroys that are due join this frame's.
  for (auto& [when, ref] : delayedDestroys_)
    if (when <= time_.time + 1e-9 && ref) GameObject::Destroy(ref.get());
  std::erase_if(delayedDestroys_, [this](auto& d) { return !d.second || d.first <= time_.time + 1e-9; });

  bool any = false;
  // OnDestroy may destroy more: run until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Taking the queue out first lets callbacks queue more work for the next round without
    // disturbing this loop.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto* c : comps) {
      GameObject* g = c->gameObject();
      if (!g || g->destroyed_) continue;  // went with its object
      DestroyComponentNow(c);
      std::erase_if(g->components_, [c](auto& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto* g : objs) {
      DestroyNow(g);
      any = true;
    }
  }
  // Erased once after all rounds, so object pointers queued in a later round are still valid.
  if (any) EraseDestroyedObjects();
}

void Engine::LoadPendingScene() {
  if (scenes_.pending < 0) return;
  int index = scenes_.pending;
  // Cleared before the build, so a load requested by the build or a handler is kept for the next
  // frame.
  scenes_.pending = -1;
  std::vector<GameObject*> roots;
  // Only roots are asked whether they survive; children share the fate of their root.
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->survivesSceneLoad()) roots.push_back(o.get());
  for (auto* r : roots) r->MarkDestroyPending();
  for (auto* r : roots) DestroyNow(r);
  DestroyPending();
  // DestroyPending erases only when its own queue held objects, so the roots destroyed above need
  // this call.
  EraseDestroyedObjects();
  auto& entry = scenes_.buildList[static_cast<size_t>(index)];
  scenes_.active = {entry.name, index};
  log_.Write(LogLevel::Info, "scene loaded: " + entry.name);
  if (entry.build) entry.build();
  // Handlers run from a copy, as one may add or remove handlers.
  auto handlers = scenes_.loadedHandlers;
  SceneInfo info = scenes_.active;
  for (auto& [id, h] : handlers) h(info);
}

void Engine::Step(float unscaledDt) {
  Engine* saved = g_current;
  g_current = this;

  // Time.
  float dt = std::min(std::max(unscaledDt, 0.f), time_.maximumDeltaTime);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  // Real time takes the full frame while the game clocks take the capped one. With a cap of 0.1, a
  // 0.5 s frame moves realtime by 0.5 and unscaledTime by 0.1.
  time_.realtime += std::max(unscaledDt, 0.f);
  ++time_.frameCount;

  // 1. Hand-offs from other threads, input.
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Swapped out so that the functions run without the lock. One that posts again would otherwise
    // block on it; its new call waits for the next frame.
    queued.swap(mainThreadQueue_);
  }
  for (auto& fn : queued) SafeCall(nullptr, "main-thread call", fn);
  ForEachSubsystem([](Subsystem& s) { s.BeginFrame(); });

  // 2. Starts.
  RunStarts();

  // 3. Physics.
  time_.fixedAccumulator += time_.deltaTime;
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  // Whole fixed steps are taken and the rest is carried over: 0.05 s at a step of 0.02 gives two
  // steps and leaves 0.01. The small tolerance keeps rounding from delaying a step by a frame.
  while (time_.fixedDeltaTime > 0 && time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-7 &&
         steps < time_.maxPhysicsStepsPerFrame) {
    time_.inFixedStep = true;
    // FixedUpdate reads the fixed step as its deltaTime; the frame's own value is put back after
    // each step for the later phases.
    time_.deltaTime = time_.fixedDeltaTime;
    ForEachRunnable([this](Component* c) { SafeCall(c, "FixedUpdate", [c] { c->FixedUpdate(); }); },
                    Component::kFixedUpdateStep);
    float fdt = time_.fixedDeltaTime;
    ForEachSubsystem([fdt](Subsystem& s) { s.PhysicsStep(fdt); });
    ForEachSubsystem([](Subsystem& s) { s.DeliverPhysicsEvents(); });
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    ++steps;
  }
  if (steps == time_.maxPhysicsStepsPerFrame && time_.fixedAccumulator > time_.fixedDeltaTime)
    time_.fixedAccumulator = 0;  // a slow frame drops the rest instead of spiralling

  // 4. Update.
  RunStarts();
  // The second RunStarts just above gives components created during physics their Start before
  // this first Update.
  ForEachRunnable([this](Component* c) { SafeCall(c, "Update", [c] { c->Update(); }); }, Component::kUpdateStep);

  // 5. Timers and coroutines.
  RunTimers();
  RunCoroutines();

  // 6. LateUpdate, tweens and audio.
  ForEachRunnable([this](Component* c) { SafeCall(c, "LateUpdate", [c] { c->LateUpdate(); }); },
                  Component::kLateUpdateStep);
  ForEachSubsystem([](Subsystem& s) { s.AfterLateUpdate(); });

  // 7. Render.
  ForEachSubsystem([](Subsystem& s) { s.Render(); });

  // 8. Destruction and scene loads.
  DestroyPending();
  // Loading comes after rendering and destruction, so no component is in the middle of a phase
  // when its scene goes.
  LoadPendingScene();

  // 9. Commit.
  ForEachSubsystem([](Subsystem& s) { s.EndFrame(); });

  g_current = saved;
}

// Counts real time in whole frames, so it can overshoot: 0.25 s in frames of 0.1 takes three
// steps. frameDt must be above 0 for the end to be reached.
void Engine::Advance(float seconds, float frameDt) {
  double end = time_.realtime + seconds;
  while (time_.realtime < end - 1e-9 && !quitRequested_) Step(frameDt);
}

void Engine::SetApplicationPaused(bool paused) {
  ForEachRunnable(
      [this, paused](Component* c) { SafeCall(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}

// Components hear of the quit first, so that what they write is included in the EndFrame commit.
// The flag then stops Advance.
void Engine::Quit() {
  ForEachRunnable([this](Component* c) { SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
  ForEachSubsystem([](Subsystem& s) { s.EndFrame(); });
  quitRequested_ = true;
}

// May be called from another thread; the function runs at the start of the next Step, in posting
// order.
void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  mainThreadQueue_.push_back(std::move(fn));
}

void Engine::SendTriggerEnter(GameObject& self, GameObject& other) {
  // The copy holds the components while handlers run, so one that adds a component to this object
  // doesn't disturb the loop. Unlike the frame phases, this doesn't ask for started_, so a handler
  // can run before Start.
  auto comps = self.components_;
  for (auto& c : comps)
    if (!c->destroyPending() && c->isActiveAndEnabled())
      SafeCall(c.get(), "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
}

void Engine::SendTriggerExit(GameObject& self, GameObject& other) {
  auto comps = self.components_;
  for (auto& c : comps)
    if (!c->destroyPending() && c->isActiveAndEnabled())
      SafeCall(c.get(), "OnTriggerExit", [&] { c->OnTriggerExit(other); });
}

// Called for one side of the contact; the collision record describes the other object and is
// passed by reference for the duration of the call.
void Engine::SendCollisionEnter(GameObject& self, const Collision& col) {
  auto comps = self.components_;
  for (auto& c : comps)
    if (!c->destroyPending() && c->isActiveAndEnabled())
      SafeCall(c.get(), "OnCollisionEnter", [&] { c->OnCollisionEnter(col); });
}

}  // namespace vt
