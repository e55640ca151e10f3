/*
 * Examines addresses as plain text, without resolving or fully parsing them. The functions keep no
 * state, so workers and the main thread can use them at once.
 */
#include "platform/net/url_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vt::net {

std::string UrlScheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    // A digit or sign is accepted only after the first letter, so "1a:" has no scheme.
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

bool HasControlOrSpace(std::string_view url) {
  for (char ch : url) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

bool OpenableUrlChar(char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  if (std::isalnum(c)) return true;
  return c != 0 && std::string_view("-._~:/?#[]@!&*+,=%").find(ch) != std::string_view::npos;
}

std::string LoggableUrl(std::string_view url) {
  const size_t query = url.find_first_of("?#");
  std::string base(url.substr(0, query));
  // Drop "user:password@" from the authority.
  if (size_t sep = base.find("://"); sep != std::string::npos) {
    const size_t start = sep + 3;
    // With no slash after the host, find returns npos and the minimum falls back to the whole
    // length.
    const size_t end = std::min(base.find('/', start), base.size());
    const size_t at = base.substr(0, end).rfind('@');
    if (at != std::string::npos && at >= start) base.erase(start, at + 1 - start);
  }
  std::string out;
  for (char ch : base) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  // Shows that something was cut; a lone fragment is marked the same way as a query.
  if (query != std::string_view::npos) out += "?...";
  return out;
}

}  // namespace vt::net
