#pragma once
// Small checks on addresses shared by downloads and the opener.
#include <string>
#include <string_view>

namespace vt::net {

// The scheme before the first ':' in lower case, or empty when the address has
// none (no ':', or characters a scheme cannot hold before it).
std::string UrlScheme(std::string_view url);
// Any byte below 0x20, DEL or a space: such an address is refused outright.
bool HasControlOrSpace(std::string_view url);
// Whether an address handed to the desktop's opener may hold `c` as it is:
// letters, digits and the characters of a web address ("-._~:/?#[]@!&*+,=%"),
// but none outside ASCII, none that an address carries only percent-encoded
// ("\"<>\\^`{|}") and none of the characters of a web address that a shell
// acts on ("$'();"). The opener runs no shell, but the desktop's opener
// script and the browser it starts are programs of their own; an address
// that needs one of these can carry it percent-encoded.
bool OpenableUrlChar(char c);
// The address as it may appear in the log: control bytes escaped, user
// information and the query left out.
std::string LoggableUrl(std::string_view url);

}  // namespace vt::net
