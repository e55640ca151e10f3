#pragma once
// The pages opened in the current engine, by class name, in order. Each page
// records itself when it opens; the race command lists them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace vt {

class PageLog : public Subsystem {
 public:
  // The engine's log, added when missing.
  static PageLog& Of(Engine& engine) {
    if (auto* log = engine.Get<PageLog>()) return *log;
    return engine.AddSubsystem<PageLog>();
  }
  // Records an opening in the current engine's log; nothing without an engine.
  static void Record(std::string_view pageClass) {
    if (Engine* e = Engine::Current()) Of(*e).opened_.emplace_back(pageClass);
  }

  const std::vector<std::string>& opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  std::vector<std::string> opened_;
};

}  // namespace vt
