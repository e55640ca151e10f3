#pragma once
// Upper case for names shown on cards: ASCII letters change, every other byte
// (digits, signs, each byte of a multi-byte UTF-8 character) stays as it is,
// so a name in any script is never broken.
#include <string>
#include <string_view>

namespace vt {

inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace vt
