#pragma once
// A listening TCP socket on 127.0.0.1 with a port the system picks, for the
// tests' servers.
#include <netinet/in.h>
#include <sys/socket.h>

namespace vt::test {

// Returns the socket and sets `port`; `backlog` connections may wait.
inline int ListenOnLoopback(int backlog, int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  ::listen(fd, backlog);
  return fd;
}

}  // namespace vt::test
