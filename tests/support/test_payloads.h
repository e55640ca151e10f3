#pragma once
// Bodies that download tests serve: pictures and a compression bomb.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt::test {

// A PNG file of `width` x `height` RGBA pixels (`rgba` row by row, top first).
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
// A gzip stream of `bytes` zeros: 64 MiB come to about 64 KiB.
std::string GzipOfZeros(std::size_t bytes);

}  // namespace vt::test
