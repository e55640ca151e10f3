#pragma once
// UTF-8 text counted and cut by characters (code points), never inside one.
#include <cstddef>
#include <string>
#include <string_view>

namespace vt::utf8 {

// The byte length of the well-formed character starting at s[i], or 0 when
// the bytes there are not one (a stray continuation byte, a cut or overlong
// sequence, a surrogate, a value past U+10FFFF).
std::size_t CharLength(std::string_view s, std::size_t i);
// The number of characters; a malformed byte counts as one.
std::size_t Length(std::string_view s);
// Removes the last character (all of its bytes); nothing on an empty string.
void PopBack(std::string& s);
// The well-formed characters of `s`, malformed bytes dropped.
std::string Sanitize(std::string_view s);
// At most `maxChars` characters from the start of `s`.
std::string_view Prefix(std::string_view s, std::size_t maxChars);

}  // namespace vt::utf8
