#pragma once
// A TCP server on 127.0.0.1 that answers every connection with a handler of
// the test's own, byte by byte: for answers no HTTP library would send (an
// HTTP/0.9 body, a reset, a body cut short, an endless header block).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"

namespace vt::test {

class RawServer {
 public:
  // `handle(fd, server)` gets each connection after its request head was read.
  using Handler = std::function<void(int fd, RawServer& server)>;
  explicit RawServer(Handler handle) : handle_(std::move(handle)) {
    listen_ = ListenOnLoopback(16, port_);
    accept_ = std::thread([this] { AcceptLoop(); });
  }
  ~RawServer() {
    stopping_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    accept_.join();
    for (auto& t : connections_) t.join();
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool stopping() const { return stopping_; }
  static bool Send(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Waits up to `seconds`, ending early when the server closes.
  void Nap(double seconds) const {
    for (int i = 0; i < static_cast<int>(seconds * 100) && !stopping_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

 private:
  void AcceptLoop() {
    while (!stopping_) {
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      connections_.emplace_back([this, fd] {
        // The request head, up to its blank line.
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1) head += c;
        handle_(fd, *this);
        ::close(fd);
      });
    }
  }

  Handler handle_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accept_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace vt::test
