#pragma once
// Opening an address in the desktop's browser, safely: only web and store
// addresses, started with an argument vector and never through a shell.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vt::net {

struct OpenCheck {
  bool ok = false;
  std::string address;  // what to open: the address itself, or a store address's web page
  std::string reason;   // why it was refused
};

// Accepts "http://host...", "https://host..." and "market://..." (mapped onto
// `marketWebBase`); refuses every other scheme, addresses without a scheme or
// host, any control character or space, and any character a web address
// carries only percent-encoded or a shell acts on (see OpenableUrlChar).
OpenCheck CheckOpenableUrl(std::string_view url, const std::string& marketWebBase);

// Starts `opener` with `address` appended, without a shell, with no file
// descriptor of ours but stdin, stdout and stderr. Returns the child's id, or
// -1 with `error` set.
pid_t SpawnOpener(const std::vector<std::string>& opener, const std::string& address, std::string* error);

}  // namespace vt::net
