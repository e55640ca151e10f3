#pragma once
// Objects, their transforms and their components.
//
// Objects are owned by the engine (in the current scene, or in the set that
// survives scene loads); components are owned by their object. Destroy takes
// effect at the end of the frame. Keep Refs, not raw pointers, across frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class Engine;

// Position, rotation and scale relative to the parent, and the hierarchy.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  // Direct child by name, or a path of names joined by "/".
  Transform* Find(const std::string& path) const;
  // Keeps the world position, rotation and scale when worldPositionStays.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) {
    localRotation_ = EulerToQuat(e);
    Touch();
  }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(EulerToQuat(e)); }
  // Product of the scales up the hierarchy (exact when rotations do not skew).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  glm::mat4 localToWorldMatrix() const;
  // Transforms are affine, so the inverse is the cheap affine one (kept, as
  // the world matrix is, until the world pose may have changed).
  glm::mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const Vec3& d, bool worldSpace = false);
  // Rotates by Euler angles, in local space unless worldSpace.
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vec3& worldPoint, const Vec3& up = kUp);

  // Change stamps, for caches of world poses (physics): a stamp grows
  // whenever the local pose, scale or parent changes, and worldChangeStamp()
  // (the largest stamp up to the root) grows whenever the world pose may have.
  uint64_t changeStamp() const { return stamp_; }
  uint64_t worldChangeStamp() const;

  // Watching, for caches of many world poses that seldom move (physics
  // watches its static colliders): watchClock() grows whenever the world
  // pose of any watched transform may have changed, so while it stands
  // still none of them need checking. Every Watch is paired with an Unwatch.
  void Watch() { AddWatches(this, 1); }
  void Unwatch() { AddWatches(this, -1); }
  static uint64_t watchClock() { return watchClock_; }

 private:
  void Touch() {
    stamp_ = ++stampClock_;
    if (watched_) ++watchClock_;
  }
  // Adds n to the watch count of `from` and every transform above it.
  static void AddWatches(Transform* from, int n) {
    for (Transform* t = from; t; t = t->parent_) t->watched_ += n;
  }
  // Links to `parent` (or none) as its last child, carrying the watches along.
  void Attach(Transform* parent);
  void Detach();
  // One clock for all transforms: stamps are only ever compared.
  static inline uint64_t stampClock_ = 0;
  static inline uint64_t watchClock_ = 0;
  uint64_t stamp_ = 0;
  // Watched transforms in this one's subtree, itself included.
  int watched_ = 0;
  // The world matrix as of worldChangeStamp() == cachedStamp_.
  mutable glm::mat4 cachedWorld_{1};
  mutable uint64_t cachedStamp_ = ~uint64_t{0};
  // Its inverse as of worldChangeStamp() == cachedInverseStamp_.
  mutable glm::mat4 cachedInverse_{1};
  mutable uint64_t cachedInverseStamp_ = ~uint64_t{0};
  friend class GameObject;
  friend class Engine;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
};

class GameObject final : public Object {
 public:
  // Use GameObject::Create; public for make_shared only.
  GameObject(Engine* engine, std::string name);
  ~GameObject() override;

  // Creates an active object in the current scene, under `parent` if given.
  static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  // Deep-copies `source` and its children with their components and settings,
  // keeping each object's own active flag: a copy of an inactive template is
  // inactive until the caller activates it.
  static GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);
  static GameObject* Instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                                 GameObject* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame
  // (or after `delay` seconds of game time).
  static void Destroy(GameObject* obj, float delay = 0);
  static void DontDestroyOnLoad(GameObject* obj);

  // Active objects only, as the engine's own lookups do. A name with "/" is a
  // path from a root object.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  // Every object of the current scene with this name, active or not.
  static GameObject* FindIncludingInactive(const std::string& name);

  const std::string& name() const { return name_; }
  void setName(std::string n);
  static constexpr const char* kUntagged = "Untagged";
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const {
    return activeCheckedAt_ == activationClock_ ? activeInHierarchy_ : CheckActiveInHierarchy();
  }
  void SetActive(bool active);
  bool survivesSceneLoad() const;
  // "root/child/grandchild"
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  // `c` as a T, or null: by its type key first (all a final T needs), then by
  // dynamic_cast for a T that others may derive from.
  template <class T>
  static T* As(Component* c);
  friend class Engine;
  friend class Transform;
  void AttachComponent(std::shared_ptr<Component> c);
  void ActivationChanged(bool nowActive);
  // Every change of an active flag or a parent goes through here or through
  // Transform's Attach and Detach, which tick the clock: a cached
  // activeInHierarchy stands while the clock does.
  void SetActiveFlag(bool active) {
    activeSelf_ = active;
    ++activationClock_;
  }
  static inline uint64_t activationClock_ = 0;
  bool CheckActiveInHierarchy() const;
  mutable uint64_t activeCheckedAt_ = ~uint64_t{0};
  mutable bool activeInHierarchy_ = false;
  void MarkDestroyPending();
  void CollectClone(GameObject* parent, std::unordered_map<const GameObject*, GameObject*>& map) const;

  Engine* engine_;
  std::string name_;
  long long seq_ = 0;  // creation order, for the engine's lookups by name
  std::string tag_ = kUntagged;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroyed_ = false;  // taken apart; only its memory is left until the end of the frame
  Transform transform_{this};
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  using Step = void (Component::*)();
  c->typeKey_ = Component::TypeKey<T>();
  c->steps_ =
      static_cast<unsigned char>((std::is_same_v<decltype(&T::FixedUpdate), Step> ? 0 : Component::kFixedUpdateStep) |
                                 (std::is_same_v<decltype(&T::Update), Step> ? 0 : Component::kUpdateStep) |
                                 (std::is_same_v<decltype(&T::LateUpdate), Step> ? 0 : Component::kLateUpdateStep));
  if constexpr (std::is_copy_constructible_v<T>) {
    c->cloner_ = [](const Component& src) -> std::shared_ptr<Component> {
      auto copy = std::make_shared<T>(static_cast<const T&>(src));
      copy->typeKey_ = Component::TypeKey<T>();  // whatever T's own copy constructor did
      return copy;
    };
  }
  T* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::As(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    if (c->typeKey() == Component::TypeKey<T>()) return static_cast<T*>(c);
  if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>)
    return nullptr;
  else
    return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = As<T>(c.get()); t && !c->destroyPending()) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* ch : transform_.children())
    if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& c : components_)
    if (auto* t = As<T>(c.get()); t && !c->destroyPending()) out.push_back(t);
  for (auto* ch : transform_.children()) {
    auto sub = ch->gameObject()->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace vt
