#pragma once
// The configuration host of this run (--config-host), kept with the engine so
// that every engine, and so every test, has its own. Without it, or with an
// empty host, the run downloads no configuration and the ad manager keeps
// the values it was created with.
#include <string>

#include "platform/core/engine.h"

namespace vt {

struct AdConfigSettings : Subsystem {
  explicit AdConfigSettings(std::string h = {}) : host(std::move(h)) {}
  std::string host;

  // The current engine's host, empty when none was set.
  static std::string Host() {
    Engine* e = Engine::Current();
    const AdConfigSettings* s = e ? e->Get<AdConfigSettings>() : nullptr;
    return s ? s->host : std::string();
  }
};

}  // namespace vt
