#pragma once
// A list of listeners that a widget calls (a button's onClick, a slider's
// onValueChanged). Copied with its widget, listeners included.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace vt {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Calls the listeners in the order they were added. A listener added or
  // removed by another one takes effect from the next call. An error ends
  // that listener only; it is logged and the others still run.
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& e : snapshot) {
      if (!e.fn) continue;
      try {
        e.fn(args...);
      } catch (const std::exception& ex) {
        Debug::LogError(std::string("UI listener stopped by an error: ") + ex.what());
      }
    }
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace vt
