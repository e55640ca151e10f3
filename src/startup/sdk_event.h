#pragma once
// An event of the publisher SDK bridge: handlers subscribed with Add run in
// order of subscription when the event is raised. An event with no handler
// raises safely (it starts empty, not null).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/ref.h"

namespace vt {

template <class Sender, class Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Sender& sender, const Args& e)>;

  // Returns an id for Remove. With `owner`, the handler is dropped once the
  // owner is destroyed (a component's handler ends with its scene).
  int Add(Handler handler, const Object* owner = nullptr) {
    Entry e;
    e.id = nextId_++;
    e.handler = std::move(handler);
    if (owner) {
      e.owner = owner->weak_from_this();
      e.bound = true;
    }
    entries_.push_back(std::move(e));
    return entries_.back().id;
  }
  void Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_.clear(); }
  // Handlers still subscribed, their owners alive.
  int count() const {
    int n = 0;
    for (const auto& e : entries_) n += Live(e) ? 1 : 0;
    return n;
  }

  // Runs over a copy, so a handler may add or remove handlers.
  void Raise(Sender& sender, const Args& args) {
    std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
    auto copy = entries_;
    for (auto& e : copy)
      if (Live(e) && e.handler) e.handler(sender, args);
  }

 private:
  struct Entry {
    int id = 0;
    Handler handler;
    std::weak_ptr<const Object> owner;
    bool bound = false;
  };
  static bool Live(const Entry& e) {
    if (!e.bound) return true;
    auto o = e.owner.lock();
    return o && !o->destroyPending();
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace vt
