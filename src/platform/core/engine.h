#pragma once
// One engine instance: objects, components, time, timed steps, scenes, the
// random generator, the log and the engine's subsystems. Game code reaches it
// through the static facades (Time, SceneManager, Random, Debug, ...), all
// over Engine::Current(). A test makes a fresh Engine; nothing else is global.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

namespace vt {

// A part of the engine that the frame loop drives (physics, prefs, input,
// tweens, audio, rendering). Every hook is optional.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Before anything else in the frame: input edges, polled devices.
  virtual void BeginFrame() {}
  // One fixed physics step, after every FixedUpdate; then deliver events.
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void DeliverPhysicsEvents() {}
  // After LateUpdate: tweens, audio mixing.
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  // After scene loads: commit the frame's writes.
  virtual void EndFrame() {}
  // When the engine shuts down, after every object is gone.
  virtual void Shutdown() {}
  // Objects are about to be destroyed (so a subsystem can drop what it holds for them).
  virtual void ObjectDestroyed(GameObject& /*obj*/) {}
  // An object moved to another layer.
  virtual void LayerChanged(GameObject& /*obj*/) {}
  // Execution order among subsystems for each hook (lower first).
  virtual int Order() const { return 0; }
};

// A list the frame loop walks while its entries may change: a walk holds the
// list as it was when the walk began (a shared snapshot), and a change made
// while a walk holds it copies it first. A frame thus copies a list only when
// it changes during a walk, not once per walk.
template <class T>
class SnapshotList {
 public:
  using Snapshot = std::shared_ptr<const std::vector<T>>;
  Snapshot snapshot() const { return items_; }
  const std::vector<T>& items() const { return *items_; }
  std::vector<T>& edit() {
    if (items_.use_count() > 1) items_ = std::make_shared<std::vector<T>>(*items_);
    return *items_;
  }

 private:
  std::shared_ptr<std::vector<T>> items_ = std::make_shared<std::vector<T>>();
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the facades talk to: the most recently made one still alive.
  static Engine* Current();

  // Subsystems, one per type.
  template <class T, class... Args>
  T& AddSubsystem(Args&&... args);
  template <class T>
  T* Get() const;

  // Runs one frame of `unscaledDt` seconds. The frame's phases, in order:
  //   1. results handed over from other threads; subsystems' BeginFrame (input)
  //   2. pending Starts
  //   3. physics: as many fixed steps as the scaled time allows (capped), each
  //      FixedUpdate of every component, the physics step, trigger and collision events
  //   4. pending Starts of components created since; Update
  //   5. timers (Invoke, InvokeRepeating), then coroutines
  //   6. LateUpdate; subsystems' AfterLateUpdate (tweens, audio)
  //   7. Render
  //   8. destruction of what was destroyed this frame; scene loads; scene-loaded event
  //   9. subsystems' EndFrame (the preference store commits)
  void Step(float unscaledDt);
  // Steps whole frames of `frameDt` until `seconds` of real time have passed.
  void Advance(float seconds, float frameDt = 1.f / 60.f);

  // Delivers application pause and resume, and quit.
  void SetApplicationPaused(bool paused);
  void Quit();
  // Closes every subsystem as the engine's end does (the store's last
  // commit, the replay written, files closed), leaving the objects as they
  // are: for a process that ends straight after, without taking its objects
  // down one by one. The engine's end closes nothing twice.
  void ShutdownSubsystems();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Queue a call for the main thread; safe from any thread. Runs at the start
  // of the next frame.
  void PostToMainThread(std::function<void()> fn);

  Logger& log() { return log_; }
  TimeState& time() { return time_; }
  RandomGenerator& random() { return random_; }
  SceneManagerState& scenes() { return scenes_; }

  // Every live object, in creation order (children after parents).
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  // The live objects with this tag, in creation order (destroyed ones until
  // the end of their frame), or null when none; none are listed for "Untagged".
  const std::vector<GameObject*>* ObjectsTagged(const std::string& tag) const;
  // Grows whenever an object joins or leaves a tag's list (for caches of tagged objects).
  uint64_t tagClock() const { return tagClock_; }
  std::vector<GameObject*> RootObjects() const;

  // Collision events from physics reach every component of both objects.
  void SendTriggerEnter(GameObject& self, GameObject& other);
  void SendTriggerExit(GameObject& self, GameObject& other);
  void SendCollisionEnter(GameObject& self, const Collision& c);

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  struct Timer {
    Component* owner;
    std::weak_ptr<const Object> alive;
    std::string name;
    std::function<void()> fn;
    double next;
    float rate;  // < 0: one shot
    bool cancelled = false;
  };
  struct Routine {
    Component* owner;
    std::weak_ptr<const Object> alive;
    std::string name;
    std::shared_ptr<Coroutine> co;
    bool stopped = false;
  };

  GameObject* NewObject(const std::string& name, GameObject* parent);
  // Objects by name, for Find: each list in creation order, as objects_ is.
  const std::vector<GameObject*>* ObjectsNamed(const std::string& name) const;
  void IndexName(GameObject* o);
  void UnindexName(GameObject* o);
  void IndexTag(GameObject* o);
  void UnindexTag(GameObject* o);
  // Drops the objects marked destroyed from objects_ and the name and tag indexes.
  void EraseDestroyedObjects();
  void Register(Component* c);
  void Unregister(Component* c);
  void RunStarts();
  // Started, enabled components on active objects, in execution order; with
  // `step`, only those whose type overrides that step.
  template <class F>
  void ForEachRunnable(F&& f, unsigned char step = Component::kAllSteps);
  void RunTimers();
  void RunCoroutines();
  void DestroyPending();
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void LoadPendingScene();
  void SortSubsystems();
  template <class F>
  void ForEachSubsystem(F&& f) {
    // Over a snapshot: a hook may add a subsystem (facades create theirs on first use).
    const auto list = sortedSubsystems_.snapshot();
    for (auto* s : *list) f(*s);
  }
  // Runs one step of a component; an error ends that step only, with a log line.
  template <class F>
  void SafeCall(Component* c, const char* phase, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogStepError(c, phase, e.what());
    }
  }
  void LogStepError(Component* c, const char* phase, const char* what);

  Logger log_;
  TimeState time_;
  RandomGenerator random_;
  SceneManagerState scenes_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::unordered_map<std::string, std::vector<GameObject*>> objectsByName_;
  // Tagged objects (all but "Untagged") by tag, each list in creation order.
  std::unordered_map<std::string, std::vector<GameObject*>> objectsByTag_;
  uint64_t tagClock_ = 0;
  long long nextObjectSeq_ = 1;
  // Components by (ExecutionOrder, creation): the order of every phase.
  SnapshotList<Component*> components_;
  // The same order, per step, holding only the components whose type overrides it.
  SnapshotList<Component*> stepLists_[3];
  SnapshotList<Component*>& StepList(unsigned char step);
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<std::pair<double, Ref<GameObject>>> delayedDestroys_;
  std::vector<Timer> timers_;
  std::vector<Routine> routines_;
  long long nextSeq_ = 1;
  std::map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
  // The same by a number per type (SubsystemSlot), so that Get is an index:
  // facades ask for their subsystem many times a frame.
  std::vector<Subsystem*> subsystemSlots_;
  static size_t NextSubsystemSlot();
  template <class T>
  static size_t SubsystemSlot() {
    static const size_t slot = NextSubsystemSlot();
    return slot;
  }
  SnapshotList<Subsystem*> sortedSubsystems_;
  std::mutex queueMutex_;
  std::vector<std::function<void()>> mainThreadQueue_;
  Engine* previous_ = nullptr;
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

template <class T, class... Args>
T& Engine::AddSubsystem(Args&&... args) {
  auto p = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *p;
  subsystems_[std::type_index(typeid(T))] = std::move(p);
  const size_t slot = SubsystemSlot<T>();
  if (slot >= subsystemSlots_.size()) subsystemSlots_.resize(slot + 1, nullptr);
  subsystemSlots_[slot] = &ref;
  SortSubsystems();
  return ref;
}

template <class T>
T* Engine::Get() const {
  const size_t slot = SubsystemSlot<T>();
  return slot < subsystemSlots_.size() ? static_cast<T*>(subsystemSlots_[slot]) : nullptr;
}

}  // namespace vt
