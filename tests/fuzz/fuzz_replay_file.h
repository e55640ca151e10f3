#pragma once
// The replay reader's fuzz entry point (as fuzz_entries.h): it feeds the bytes
// to the reader and aborts if a file that is accepted holds a value the
// player could not play, or does not come back the same once written again.
#include <cstddef>
#include <cstdint>

namespace vt::fuzz {

void ReplayFile(const uint8_t* data, size_t size);

}  // namespace vt::fuzz
