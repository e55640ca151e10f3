#pragma once
// The base of every game component, with the engine's lifecycle:
//   Awake       when created on an active object, or when its object first becomes active
//   OnEnable    on each activation (object active and component enabled)
//   Start       once, before the component's first Update
//   FixedUpdate every physics step; Update every frame; LateUpdate after all updates
//   OnDisable   on each deactivation, and before OnDestroy
//   OnDestroy   at the end of the frame in which the object or component was destroyed
// Within a phase, components run by ExecutionOrder (lower first), then by creation.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class Transform;
class Engine;

// What a component learns of a collision with another object.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object; valid during the call
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 relativeVelocity{0};
  float impulse = 0;
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual int ExecutionOrder() const { return 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // After a copy made by Instantiate: `map` takes an object of the source
  // tree to its copy, so references into the tree can be pointed at the copy.
  virtual void OnCloned(const std::function<GameObject*(const GameObject*)>& /*map*/) {}

  // Timed steps. They belong to this component and end when it is destroyed.
  // Game time: they stand still while the time scale is 0.
  void Invoke(std::function<void()> fn, float delay, std::string name = {});
  // Calls fn first after `delay`, then every `rate` seconds, catching up when
  // a frame spans several periods.
  void InvokeRepeating(std::function<void()> fn, float delay, float rate, std::string name = {});
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  // Coroutines stop when the component is destroyed or its object deactivated.
  void StartCoroutine(Coroutine c, std::string name = {});
  void StopCoroutine(const std::string& name);
  void StopAllCoroutines();
  bool IsRunningCoroutine(const std::string& name) const;

  static void Destroy(Component* c);

  // The component's own type (set by AddComponent), so that lookups by type
  // can recognise it without a dynamic_cast.
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  const void* typeKey() const { return typeKey_; }

  // The per-frame steps a component type overrides, so the frame loop calls
  // only those (AddComponent finds them from the type).
  enum Step : unsigned char { kFixedUpdateStep = 1, kUpdateStep = 2, kLateUpdateStep = 4, kAllSteps = 7 };

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  long long seq_ = 0;
  unsigned char steps_ = kAllSteps;
  const void* typeKey_ = nullptr;
  std::function<std::shared_ptr<Component>(const Component&)> cloner_;
};

}  // namespace vt
