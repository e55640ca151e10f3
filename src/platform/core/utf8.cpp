/*
 * CharLength alone decides what a well-formed character is, and the other functions rely on it.
 * The forward loops step by its result, or by one byte when it returns 0, so malformed text cannot
 * stall them.
 */
#include "platform/core/utf8.h"

namespace vt::utf8 {

std::size_t CharLength(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  char32_t cp = 0, min = 0;
  // The lead byte's high bits give the length and its low bits start the code point; `min` is the
  // smallest value that needs that many bytes.
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // The text ends before the sequence does.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // E2 82 AC gives 0x20AC, above its minimum of 0x800, and passes. C0 80 gives 0, below 0x80, and
  // is refused as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::size_t Length(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++count) {
    const std::size_t n = CharLength(s, i);
    i += n ? n : 1;
  }
  return count;
}

// For the bytes 61 E2 82 AC, the step back goes from index 3 to 1; CharLength there is 3, which
// reaches the end exactly, so three bytes go and 61 stays.
void PopBack(std::string& s) {
  if (s.empty()) return;
  // Step back over continuation bytes to the start of the last character.
  std::size_t i = s.size() - 1;
  while (i > 0 && s.size() - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  if (CharLength(s, i) != s.size() - i) i = s.size() - 1;  // not one character: drop one byte
  s.erase(i);
}

std::string Sanitize(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = CharLength(s, i);
    if (n) out.append(s.substr(i, n));
    i += n ? n : 1;
  }
  return out;
}

// The result is a view into the caller's text and lives only as long as that does. Malformed bytes
// count as one character each and are kept, unlike in Sanitize.
std::string_view Prefix(std::string_view s, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < maxChars; ++count) {
    const std::size_t n = CharLength(s, i);
    i += n ? n : 1;
  }
  return s.substr(0, i);
}

}  // namespace vt::utf8
