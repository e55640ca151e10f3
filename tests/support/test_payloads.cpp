/*
 * Builds both payloads in memory, appending the pieces that the stb writer and zlib hand over to
 * one string. The stb implementation is compiled here with internal linkage, so it cannot clash
 * with another copy.
 */
#include "support/test_payloads.h"

#include <zlib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace vt::test {

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string png;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &png, width, height, 4, rgba.data(), width * 4);
  return png;
}

std::string GzipOfZeros(std::size_t bytes) {
  z_stream z{};
  // Adding 16 to the 15 window bits selects a gzip wrapper instead of zlib's.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string zeros(1 << 20, '\0'), out;
  std::vector<unsigned char> buf(1 << 16);
  for (std::size_t done = 0; done < bytes; done += zeros.size()) {
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    // Only the last block finishes the stream: for 64 MiB, the 64th, when done is 63 MiB.
    const int flush = done + zeros.size() >= bytes ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean more is pending, so deflate repeats until it leaves space.
    do {
      z.next_out = buf.data();
      z.avail_out = static_cast<uInt>(buf.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

}  // namespace vt::test
