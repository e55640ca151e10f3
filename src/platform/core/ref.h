#pragma once
// Weak handles to engine objects. A Ref reads as null once its object has
// been destroyed (at the end of the frame that asked for it), so game code
// that keeps references across frames never reaches a dangling pointer.
// Objects are destroyed on the main thread only, where Refs are read: a Ref
// keeps the pointer beside its weak handle and only asks the handle whether
// the object is still there, without taking shared ownership for the read.
#include <memory>

namespace vt {

// Base of everything the engine owns and hands out by Ref.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // True from the call to Destroy until the object is gone.
  bool destroyPending() const { return destroyPending_; }

 protected:
  Object() = default;
  Object(const Object&) : std::enable_shared_from_this<Object>() {}
  Object& operator=(const Object&) { return *this; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Component;
  bool destroyPending_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit by design, like an engine reference
    if (!p) return;
    ptr_ = static_cast<const Object*>(p)->weak_from_this();
    raw_ = p;
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return ptr_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() {
    ptr_.reset();
    raw_ = nullptr;
  }

 private:
  std::weak_ptr<const Object> ptr_;
  T* raw_ = nullptr;
};

}  // namespace vt
