#pragma once
// What every fuzz entry point uses: the check that aborts on a fault, a quiet
// engine for the readers' log lines, and the input as text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"

namespace vt::fuzz {

inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

struct QuietEngine {
  Engine engine;
  QuietEngine() { engine.log().SetStderr(false); }
};

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace vt::fuzz
