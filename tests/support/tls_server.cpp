/*
 * Accepts loopback connections on one thread and gives each its own thread, which does the TLS
 * handshake, reads one request head, records its path and runs the test's handler. The mutex
 * guards the thread list and the recorded paths, and an atomic flag tells loops and handlers to
 * stop. Destruction joins every thread, so a handler must return once stopping() is true or Send
 * fails.
 */
#include "support/tls_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "support/loopback_listener.h"

namespace vt::test {

bool TlsServer::Connection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n =
        SSL_write(ssl_, bytes.data() + sent, static_cast<int>(std::min<size_t>(bytes.size() - sent, 1 << 16)));
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void TlsServer::Connection::Nap(double seconds) const {
  // Sleeps in 10 ms slices so that a stop is noticed quickly: 0.25 seconds becomes 25 slices.
  for (int i = 0; i < static_cast<int>(seconds * 100) && !stopping(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool TlsServer::Connection::stopping() const { return server_.stopping_; }

TlsServer::TlsServer(Handler handler) : handler_(std::move(handler)) {
  // OpenSSL writes with write(2): a client that hung up must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  // The counter keeps folders apart when one process makes several servers.
  static std::atomic<int> counter{0};
  folder_ = std::filesystem::path(::testing::TempDir()) /
            ("vt-tls-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(folder_);
  certificate_ = std::make_unique<TestCertificate>(folder_);
  ctx_ = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate_file(ctx_, certificate_->cert.c_str(), SSL_FILETYPE_PEM);
  SSL_CTX_use_PrivateKey_file(ctx_, certificate_->key.c_str(), SSL_FILETYPE_PEM);

  listen_ = ListenOnLoopback(32, port_);
  accept_ = std::thread([this] { AcceptLoop(); });
}

TlsServer::~TlsServer() {
  // The flag is set before shutdown wakes the blocked accept, so the loop ends. Joining that
  // thread first means connections_ can no longer grow while it is walked without the lock.
  stopping_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  ::close(listen_);
  accept_.join();
  for (auto& t : connections_) t.join();
  SSL_CTX_free(ctx_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TlsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int TlsServer::Hits(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count(served_.begin(), served_.end(), path));
}

std::string TlsServer::Answer(int status, const std::string& body, const std::string& headers) {
  // Extra headers must each end in \r\n, because the blank line that closes the head follows them
  // directly.
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

void TlsServer::AcceptLoop() {
  while (!stopping_) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TlsServer::Serve(int fd) {
  // A client that stops talking must not hold the server's close up for long.
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  SSL* ssl = SSL_new(ctx_);
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1) {
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    if (head.find("\r\n\r\n") != std::string::npos) {
      Connection c(ssl, *this);
      // For "GET /a HTTP/1.1", start is 4 and the next space is at 6, which gives "/a".
      const size_t start = head.find(' ') + 1;
      c.path = head.substr(start, head.find(' ', start) - start);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the handler runs, so Hits already counts a request whose answer is still
        // going out.
        served_.push_back(c.path);
      }
      handler_(c);
      if (c.clean_) SSL_shutdown(ssl);
    }
  }
  ERR_clear_error();
  SSL_free(ssl);
  ::close(fd);
}

}  // namespace vt::test
