// libFuzzer target: see fuzz_replay_file.h.
#include "fuzz/fuzz_replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::fuzz::ReplayFile(data, size);
  return 0;
}
