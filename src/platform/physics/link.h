#pragma once
// A component's link to the physics world. Copying a component (Instantiate)
// copies its settings, never its link: the copy registers on its own.
namespace vt::detail {

template <class T>
class Link {
 public:
  Link() = default;
  Link(const Link&) {}
  Link& operator=(const Link&) { return *this; }
  T* get() const { return p_; }
  void set(T* p) { p_ = p; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace vt::detail
