#pragma once
// Weak handles to engine objects. A Ref reads as null once its object has
// been destroyed (at the end of the frame that asked for it), so game code
// that keeps references across frames never reaches a dangling pointer.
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
    if (p) ptr_ = static_cast<const Object*>(p)->weak_from_this();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    auto s = ptr_.lock();
    return s ? static_cast<T*>(const_cast<Object*>(s.get())) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { ptr_.reset(); }

 private:
  std::weak_ptr<const Object> ptr_;
};

}  // namespace vt
