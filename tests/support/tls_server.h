#pragma once
// An HTTPS server on 127.0.0.1 with a certificate made for the test, that
// answers each request with bytes of the test's own: well-formed answers and
// the ones no HTTP library would send (a body cut short, a stall, an endless
// body, a compression bomb). Downloads trust it through NetSettings::caFile.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/test_certificate.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace vt::test {

class TlsServer {
 public:
  // One accepted connection, after its request head was read.
  class Connection {
   public:
    std::string path;  // the request's target ("/ads2018/allcomman.xml")
    // Writes `bytes`; false once the client has gone.
    bool Send(const std::string& bytes);
    // Waits up to `seconds`, ending early when the server closes.
    void Nap(double seconds) const;
    bool stopping() const;
    // Ends the connection without TLS's closing message, as a cut cable would.
    void Abort() { clean_ = false; }

   private:
    friend class TlsServer;
    Connection(SSL* ssl, const TlsServer& server) : ssl_(ssl), server_(server) {}
    SSL* ssl_;
    const TlsServer& server_;
    bool clean_ = true;
  };
  using Handler = std::function<void(Connection&)>;

  explicit TlsServer(Handler handler);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // "https://127.0.0.1:PORT" followed by `path`.
  std::string Url(const std::string& path = "") const;
  std::string Origin() const { return Url(); }
  int port() const { return port_; }
  // The certificate file a client must trust.
  std::string caFile() const { return certificate_->cert.string(); }
  // Requests served so far, by path.
  int Hits(const std::string& path) const;

  // A complete answer with a Content-Length.
  static std::string Answer(int status, const std::string& body, const std::string& headers = {});

 private:
  void AcceptLoop();
  void Serve(int fd);

  Handler handler_;
  std::filesystem::path folder_;
  std::unique_ptr<TestCertificate> certificate_;
  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accept_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::string> served_;
};

}  // namespace vt::test
