/*
 * Decides whether an address may be opened and starts the program that opens it. CheckOpenableUrl
 * runs from general to specific, first the characters, then the scheme, then the host or store
 * path, and gives the reason for the first failure. Network::OpenURL passes the address it
 * returns, not the caller's text, to SpawnOpener.
 */
#include "platform/net/url_opener.h"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/net/url_rules.h"

extern char** environ;

namespace vt::net {

namespace {

// "scheme://" followed by a non-empty host.
bool HasHost(std::string_view url, std::string_view scheme) {
  // Expects a url that begins with the scheme and its colon, which holds because callers take the
  // scheme from UrlScheme on the same address.
  std::string_view rest = url.substr(scheme.size() + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  return !authority.empty() && authority[0] != ':';
}

}  // namespace

OpenCheck CheckOpenableUrl(std::string_view url, const std::string& marketWebBase) {
  OpenCheck out;
  if (url.empty()) {
    out.reason = "empty address";
    return out;
  }
  if (HasControlOrSpace(url)) {
    out.reason = "address holds control characters or spaces";
    return out;
  }
  if (const auto bad = std::find_if_not(url.begin(), url.end(), OpenableUrlChar); bad != url.end()) {
    out.reason = "address holds the character '" + std::string(1, *bad) + "'";
    // Replaces the message above, which would otherwise quote a single byte out of a multi-byte
    // character.
    if (static_cast<unsigned char>(*bad) >= 0x80) out.reason = "address holds characters outside ASCII";
    return out;
  }
  const std::string scheme = UrlScheme(url);
  if (scheme.empty()) {
    out.reason = "address has no scheme";
    return out;
  }
  if (scheme == "http" || scheme == "https") {
    if (!HasHost(url, scheme)) {
      out.reason = "address has no host";
      return out;
    }
    out.ok = true;
    out.address = std::string(url);
    return out;
  }
  if (scheme == "market") {
    std::string_view path = url.substr(scheme.size() + 1);
    if (path.substr(0, 2) != "//" || path.size() <= 2) {
      out.reason = "store address has no path";
      return out;
    }
    path.remove_prefix(2);
    const bool search = path.substr(0, 7) == "search?";
    std::string mapped = marketWebBase + (search ? "" : "apps/") + std::string(path);
    // The mapped page must itself be a web address with a host.
    const std::string web = UrlScheme(mapped);
    if ((web != "http" && web != "https") || !HasHost(mapped, web) || HasControlOrSpace(mapped)) {
      out.reason = "store web page is not a web address";
      return out;
    }
    out.ok = true;
    out.address = std::move(mapped);
    return out;
  }
  out.reason = "scheme '" + scheme + "' is not allowed";
  return out;
}

pid_t SpawnOpener(const std::vector<std::string>& opener, const std::string& address, std::string* error) {
  if (opener.empty() || opener[0].empty()) {
    if (error) *error = "no opener command";
    return -1;
  }
  // argv points into these strings, so the list must be complete before the pointers are taken and
  // must live until the spawn returns.
  std::vector<std::string> args = opener;
  args.push_back(address);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener (and the browser it may become) gets none of our files or sockets.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  // The command is looked up in PATH when it has no slash. Errors come back as the return value,
  // not in errno. Success means only that the child started, and the caller has to wait for it
  // later.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = std::string("could not start '") + opener[0] + "': " + std::strerror(rc);
    return -1;
  }
  return pid;
}

}  // namespace vt::net
