// Downloads against a server on loopback: results reach the main thread
// between frames, every failure is an error result with a log line, and
// nothing runs after the engine is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/net/net.h"
#include "platform/net/network.h"
#include "raw_server.h"
#include "support/engine_fixture.h"
#include "support/test_certificate.h"
#include "support/test_payloads.h"

namespace vt::test {
namespace {

// 3x2 pixels, each one different, so a decoder that drops or swaps rows or
// channels shows.
const std::vector<uint8_t> kPixels = {
    255, 0,  0,  255, 0,  255, 0,  255, 0,   0,   255, 255,  //
    10,  20, 30, 40,  50, 60,  70, 80,  200, 210, 220, 230,
};

// Encodes the 24 bytes of kPixels, 3 x 2 pixels with four channels each. The second row has alpha
// values of 40, 80 and 230, so a decoder that loses transparency shows as well.
std::string SmallPng() { return EncodePng(3, 2, kPixels); }

// Runs a Network against a local HTTP server in which each route acts out one kind of answer. A
// handle becomes done through stepped frames, even if its transfer ended earlier, so the tests
// wait with StepUntilDone. The two counters are atomic because the route handlers change them on
// the server's threads.
class DownloadTest : public EngineFixture {
 protected:
  DownloadTest() {
    NetSettings s;
    // The loopback server speaks plain http, so without this its addresses would be refused before
    // a request was sent.
    s.allowPlainHttp = true;
    s.workers = 4;
    network_ = &engine().AddSubsystem<Network>(engine(), s);
    AddRoutes();
  }
  // The engine (and its downloads) goes before the server they talk to.
  ~DownloadTest() override { engine_.reset(); }

  void AddRoutes() {
    auto& srv = server_.server();
    srv.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
      // Counted when the request arrives, which lets other tests prove that no request was made or
      // wait until one was.
      ++hits_;
      res.set_content("hello world", "text/plain");
    });
    srv.Get("/picture.png",
            [](const httplib::Request&, httplib::Response& res) { res.set_content(SmallPng(), "image/png"); });
    // This route and /broken send a body on purpose, to show that an error page never becomes the
    // result's text.
    srv.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("error page body", "text/plain");
    });
    srv.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("error page body", "text/plain");
    });
    srv.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.Nap(20);
      // Counts only an answer whose nap ended while the server was still running. A nap that ends
      // with the server stopping does not count as served.
      if (!server_.stopping()) ++slowServed_;
      res.set_content("late", "text/plain");
    });
    // One byte every 200 ms: alive, but far below any useful speed.
    srv.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        server_.Nap(0.2);
        // Returning false ends the stream, so the handler finishes when the server stops or a
        // write to a departed client fails.
        return !server_.stopping() && sink.write("x", 1);
      });
    });
    // 1 MiB in chunks, no Content-Length.
    srv.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // The provider is called once per chunk, so the running total lives behind a shared pointer
      // that outlasts this handler. After 64 chunks of 16 KiB it reaches 1 MiB, and the next call
      // ends the body.
      auto sent = std::make_shared<size_t>(0);
      res.set_chunked_content_provider("text/plain", [sent](size_t, httplib::DataSink& sink) {
        std::string chunk(16 * 1024, 'a');
        if (*sent >= (1u << 20)) {
          sink.done();
          return true;
        }
        *sent += chunk.size();
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // The same size as /big-chunked, but with the length announced in the headers, so the body cap
    // is tested both with and without advance notice.
    srv.Get("/big-length", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1u << 20, 'a'), "text/plain");
    });
    srv.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // /hop/n redirects n more times, then lands on /hello.
    srv.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int n = std::stoi(req.matches[1]);
      // /hop/3 leads to /hop/2, /hop/1 and /hello, which makes three redirects. /hop/4 makes four,
      // one more than is followed.
      res.set_redirect(n <= 1 ? "/hello" : "/hop/" + std::to_string(n - 1));
    });
    srv.Get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
      // Uses the plain server's own port under https. The expected failure names the change of
      // scheme and not a failed TLS handshake, so the address must be refused without being
      // fetched.
      res.set_redirect("https://127.0.0.1:" + std::to_string(server_.port()) + "/hello");
    });
    srv.Get("/to-file",
            [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  }

  // Steps frames until every handle is done; the bound only stops a hang.
  bool StepUntilDone(const std::vector<DownloadHandle>& handles) {
    // With a sleep of 1 ms per round the bound is at least a minute. The sleep also gives the
    // network and server threads time to work; without it the rounds could run out before any
    // answer came.
    for (int i = 0; i < 60000; ++i) {
      bool all = true;
      for (auto& h : handles) all = all && h.done();
      if (all) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool StepUntilDone(const DownloadHandle& h) { return StepUntilDone(std::vector<DownloadHandle>{h}); }

  // Members of this class are destroyed before those of the base class, so without the reset in
  // the destructor the server would go while the engine's downloads still used it.
  LoopbackServer server_;
  // Belongs to the engine, so it must not be used once engine_ has been reset.
  Network* network_ = nullptr;
  std::atomic<int> hits_{0};
  std::atomic<int> slowServed_{0};
};

TEST_F(DownloadTest, TextArrivesOnceOnTheMainThreadInALaterFrame) {
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  DownloadResult seen;
  std::thread::id callbackThread;
  DownloadHandle h = Net::GetText(server_.Url("/hello"), [&](const DownloadResult& r) {
    ++calls;
    seen = r;
    callbackThread = std::this_thread::get_id();
  });
  // No frame has been stepped yet, so even a transfer that has already finished may not have
  // called back.
  EXPECT_EQ(calls, 0) << "the callback must never run inside GetText";
  EXPECT_FALSE(h.done());
  ASSERT_TRUE(StepUntilDone(h));
  // Further frames would show a callback that is delivered twice.
  Frames(5);

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callbackThread, mainThread);
  EXPECT_TRUE(seen.ok);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.text, "hello world");
  EXPECT_EQ(seen.error, "");
  EXPECT_EQ(h.result().text, "hello world");
  EXPECT_EQ(network_->pendingDownloads(), 0);
}

TEST_F(DownloadTest, RedirectsUpToThreeAreFollowed) {
  // Three is the last number allowed; the failure table below covers the fourth.
  DownloadHandle h = Net::GetText(server_.Url("/hop/3"));
  ASSERT_TRUE(StepUntilDone(h));
  EXPECT_TRUE(h.result().ok) << h.result().error;
  EXPECT_EQ(h.result().text, "hello world");
}

TEST_F(DownloadTest, ImageIsDecodedIntoAPicture) {
  PicturePtr got;
  DownloadHandle h = Net::GetImage(server_.Url("/picture.png"), [&](const DownloadResult& r) { got = r.picture; });
  ASSERT_TRUE(StepUntilDone(h));
  ASSERT_TRUE(h.result().ok) << h.result().error;
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->width, 3);
  EXPECT_EQ(got->height, 2);
  // PNG is lossless, so the decoded bytes must match the source exactly.
  EXPECT_EQ(got->rgba, kPixels);
}

// One row of the failure table: what to fetch, which limits to tighten, and what to expect. The
// status is the last one received, or 0 when no answer arrived at all.
struct FailureCase {
  const char* name;
  DownloadKind kind;
  std::string path;  // on the loopback server, or a whole address
  // Changes a fresh copy of the base settings just before this row's download starts.
  std::function<void(NetSettings&)> settings;
  int status;
  const char* error;
};

TEST_F(DownloadTest, EveryFailureIsAnErrorResultWithALogLine) {
  LogCapture log;
  auto none = [](NetSettings&) {};
  // A status of 200 is no success here: the headers arrived, and the body then broke a limit or
  // was no picture. A refused redirect keeps its 302. Rows with 0 were refused by their address or
  // timed out before any header. The pixel cap of 5 is one less than the 3 x 2 = 6 pixels of the
  // picture.
  const std::vector<FailureCase> cases = {
      {"not found", DownloadKind::Text, "/missing", none, 404, "HTTP 404"},
      {"server error", DownloadKind::Text, "/broken", none, 500, "HTTP 500"},
      {"total timeout", DownloadKind::Text, "/slow", [](NetSettings& s) { s.totalTimeout = 0.5f; }, 0, "timed out"},
      {"too slow", DownloadKind::Text, "/drip",
       [](NetSettings& s) {
         // /drip sends one byte per 200 ms, about 5 a second and well below 100, so it is ended
         // after a second although it never falls silent.
         s.lowSpeedLimit = 100;
         s.lowSpeedTime = 1;
       },
       200, "timed out"},
      {"chunked body over the cap", DownloadKind::Text, "/big-chunked",
       [](NetSettings& s) { s.maxBodyBytes = 64 * 1024; }, 200, "larger than 65536 bytes"},
      {"announced body over the cap", DownloadKind::Text, "/big-length",
       [](NetSettings& s) { s.maxBodyBytes = 64 * 1024; }, 200, "larger than 65536 bytes"},
      {"redirect loop", DownloadKind::Text, "/loop", none, 302, "more than 3 redirects"},
      {"four redirects", DownloadKind::Text, "/hop/4", none, 302, "more than 3 redirects"},
      {"redirect to https", DownloadKind::Text, "/to-https", none, 302, "redirect to another scheme refused"},
      {"redirect to file", DownloadKind::Text, "/to-file", none, 302, "redirect to another scheme refused"},
      {"not a picture", DownloadKind::Image, "/hello", none, 200, "not a picture"},
      {"picture over the pixel cap", DownloadKind::Image, "/picture.png", [](NetSettings& s) { s.maxImagePixels = 5; },
       200, "too large"},
      {"image 404", DownloadKind::Image, "/missing", none, 404, "HTTP 404"},
      {"other scheme", DownloadKind::Text, "file:///etc/passwd", none, 0, "scheme 'file' is not allowed"},
      {"no scheme", DownloadKind::Text, "127.0.0.1/hello", none, 0, "no scheme"},
      {"control character", DownloadKind::Text, "https://127.0.0.1/a\nb", none, 0, "control characters"},
  };
  // Each row starts again from these settings, so a cap or timeout set for one row does not carry
  // over to the next.
  const NetSettings base = network_->settings();
  std::vector<DownloadHandle> handles;
  std::vector<int> calls(cases.size(), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    network_->settings() = base;
    cases[i].settings(network_->settings());
    std::string url = cases[i].path[0] == '/' ? server_.Url(cases[i].path) : cases[i].path;
    // Earlier downloads may still be running when the next row changes the settings, so this
    // relies on each download keeping the settings it was started with. i is captured by value
    // because the loop moves on before the callback runs.
    handles.push_back(network_->Download(cases[i].kind, url, [&calls, i](const DownloadResult&) { ++calls[i]; }));
  }
  network_->settings() = base;
  ASSERT_TRUE(StepUntilDone(handles));

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const DownloadResult& r = handles[i].result();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(calls[i], 1);
    EXPECT_EQ(r.status, cases[i].status);
    EXPECT_NE(r.error.find(cases[i].error), std::string::npos) << r.error;
    EXPECT_TRUE(r.text.empty()) << "an error page is not a body: " << r.text.substr(0, 40);
    if (cases[i].kind == DownloadKind::Image) {
      ASSERT_NE(r.picture, nullptr) << "a failed image still hands over a stand-in picture";
      EXPECT_GT(r.picture->width, 0);
    }
  }
  // Exactly one log line per row, including the rows refused before any connection.
  EXPECT_EQ(log.Count("Net: download of"), static_cast<int>(cases.size()));
  EXPECT_TRUE(log.Contains("failed: HTTP 404"));
}

TEST_F(DownloadTest, PlainHttpIsRefusedUnlessAllowed) {
  // The network already exists; the setting is applied per download, so changing it now is enough.
  network_->settings().allowPlainHttp = false;
  LogCapture log;
  DownloadHandle h = Net::GetText(server_.Url("/hello"));
  ASSERT_TRUE(StepUntilDone(h));
  EXPECT_FALSE(h.result().ok);
  EXPECT_NE(h.result().error.find("plain http is not allowed"), std::string::npos);
  EXPECT_EQ(hits_, 0) << "nothing may be sent over plain http";
  EXPECT_TRUE(log.Contains("plain http is not allowed"));
}

TEST_F(DownloadTest, CoroutineWaitsForTheDownload) {
  struct Loader : Component {
    std::string url, text;
    bool finished = false;
    void Start() override { StartCoroutine(Load()); }
    Coroutine Load() {
      DownloadHandle h = Net::GetText(url);
      // The handle stays in the coroutine's own frame, so its result can still be read after the
      // wait.
      co_await WaitDownload(h);
      text = h.result().text;
      finished = true;
    }
  };
  auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
  // Set after AddComponent, which works because Start runs in a later frame and not inside that
  // call.
  loader->url = server_.Url("/hello");
  // Waits for the coroutine and not for the handle, since the test needs the code after co_await
  // to have run.
  for (int i = 0; i < 60000 && !loader->finished; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(loader->finished);
  EXPECT_EQ(loader->text, "hello world");
}

TEST_F(DownloadTest, CallbackIsSkippedWhenItsOwnerIsGone) {
  auto* obj = GameObject::Create("owner");
  struct Holder : Component {};
  auto* owner = obj->AddComponent<Holder>();
  bool called = false;
  // Passing the owner ties only the callback to it. The transfer carries on and the handle still
  // gets its result, as the last checks show.
  DownloadHandle h = Net::GetText(
      server_.Url("/hello"), [&](const DownloadResult&) { called = true; }, owner);
  GameObject::Destroy(obj);
  ASSERT_TRUE(StepUntilDone(h));
  Frames(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(h.result().ok) << "the download itself finished";
  EXPECT_EQ(network_->pendingDownloads(), 0);
}

TEST_F(DownloadTest, CancelledDownloadNeverCallsBack) {
  bool called = false;
  DownloadHandle h = Net::GetText(server_.Url("/slow"), [&](const DownloadResult&) { called = true; });
  Frames(2);
  // Cancel finishes the handle at once, but the transfer behind it ends a little later. That is
  // why the pending count is awaited separately below.
  h.Cancel();
  EXPECT_TRUE(h.done());
  EXPECT_EQ(h.result().error, "cancelled");
  for (int i = 0; i < 60000 && network_->pendingDownloads() > 0; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(network_->pendingDownloads(), 0) << "the aborted transfer left the pending list";
  EXPECT_FALSE(called);
}

TEST_F(DownloadTest, EngineShutdownCancelsEverythingAndRunsNoCallback) {
  // Each download gets a copy of count, and all copies share this counter, which stays valid
  // however long the engine keeps them.
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto count = [calls](const DownloadResult&) { ++*calls; };
  network_->settings().workers = 1;
  // Only the shutdown itself may end the hanging transfer.
  network_->settings().lowSpeedLimit = 0;
  // Far longer than the 20 s nap of /slow, so a timeout cannot be what ends that transfer.
  network_->settings().totalTimeout = 120;
  std::vector<DownloadHandle> handles;
  // A finished transfer whose result is still queued for the main thread ...
  handles.push_back(Net::GetText(server_.Url("/hello"), count));
  // ... one hanging in its transfer, and one waiting behind it.
  handles.push_back(Net::GetText(server_.Url("/slow"), count));
  handles.push_back(Net::GetImage(server_.Url("/picture.png"), count));
  // Waits until /hello has been requested, then 100 ms more for its transfer to end. No frame is
  // stepped meanwhile, so its result cannot have been delivered before the shutdown.
  for (int i = 0; i < 10000 && hits_ == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  engine_.reset();

  EXPECT_EQ(*calls, 0);
  EXPECT_EQ(slowServed_, 0) << "the hanging transfer was aborted, not waited for";
  // Handles stay readable after the engine is gone. Each one reports cancelled, even the first,
  // whose transfer had succeeded but whose result never reached the main thread.
  for (auto& h : handles) {
    EXPECT_TRUE(h.done());
    EXPECT_EQ(h.result().error, "cancelled");
  }
  // The third download is the image one, which hands over a picture even when it is cancelled.
  EXPECT_NE(handles[2].result().picture, nullptr);
}

TEST(NetFacade, AddsANetworkWithSafeDefaults) {
  // Uses a bare engine without the fixture, so the Network found below can only have been added by
  // the Net calls themselves.
  Engine engine;
  engine.log().SetStderr(false);
  LoopbackServer server;
  EXPECT_FALSE(Net::IsReachable()) << "offline unless told otherwise";
  DownloadHandle h = Net::GetText(server.Url("/anything"));
  ASSERT_NE(engine.Get<Network>(), nullptr);
  // The address is refused without a transfer, so a short run of steps without sleeping is enough.
  for (int i = 0; i < 100 && !h.done(); ++i) engine.Step(1.f / 60.f);
  EXPECT_NE(h.result().error.find("plain http is not allowed"), std::string::npos);
  EXPECT_EQ(engine.Get<Network>()->settings().opener.size(), 0u) << "tests launch no browser by default";
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Answers no well-behaved server sends, from a raw socket: each one is an
// error with its own cause, and none of them hangs or crashes a download.
struct HostileCase {
  const char* name;
  // Writes its answer straight to the connected socket, so it can send what an HTTP library would
  // not. Long answers use the server argument to notice when it is stopping.
  RawServer::Handler answer;
  const char* error;  // part of the result's error
};

TEST_F(DownloadTest, HostileAnswersFailWithTheirOwnCause) {
  // Static, so that the lambda below can use it without capturing it.
  static const std::string bomb = GzipOfZeros(64u << 20);  // 64 MiB of zeros in about 64 KiB
  // The first answer promises 1000 bytes and sends 10, then ends, which has to be told apart from
  // a complete short body.
  const std::vector<HostileCase> cases = {
      {"truncated body with a length",
       [](int fd, RawServer&) { RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly ten.."); },
       "body cut short"},
      {"compression bomb",
       [](int fd, RawServer&) {
         // The announced length is that of the compressed data. The cap therefore has to count the
         // bytes as they are unpacked, long before all 64 MiB exist in memory.
         RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                 std::to_string(bomb.size()) + "\r\n\r\n" + bomb);
       },
       "larger than 65536 bytes"},
      {"stall after the headers",
       [](int fd, RawServer& s) {
         RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
         // Keeps the connection open after the headers. Returning here would look like a body cut
         // short and not like a stall.
         s.Nap(20);
       },
       "timed out"},
      {"header flood",
       [](int fd, RawServer& s) {
         RawServer::Send(fd, "HTTP/1.1 200 OK\r\n");
         const std::string header = "X-Flood: " + std::string(1000, 'a') + "\r\n";
         // Send fails once the client has given up, which ends the flood; stopping() ends it if
         // the server is shut down first.
         while (!s.stopping() && RawServer::Send(fd, header)) {
         }
       },
       ""},
      {"HTTP/0.9 answer", [](int fd, RawServer&) { RawServer::Send(fd, "just a body, no status line\n"); }, "HTTP/0.9"},
      {"connection reset",
       [](int fd, RawServer&) {
         // Lingering switched on with a time of 0 makes the close send a reset instead of ending
         // the connection normally.
         linger reset{1, 0};
         setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
       },
       ""},
  };
  LogCapture log;
  // Keeps every server alive until its download has finished; the pointers also let the vector
  // grow without moving a running server.
  std::vector<std::unique_ptr<RawServer>> servers;
  std::vector<DownloadHandle> handles;
  network_->settings().maxBodyBytes = 64 * 1024;
  // With 1 s of low speed or 3 s in total, stalled and endless answers finish well inside the 10 s
  // checked below, although one server naps for 20 s.
  network_->settings().lowSpeedTime = 1;
  network_->settings().totalTimeout = 3;
  for (const auto& c : cases) {
    // One server per row, because a raw server gives the same answer to whoever connects.
    servers.push_back(std::make_unique<RawServer>(c.answer));
    handles.push_back(network_->Download(DownloadKind::Text, servers.back()->Url("/x"), nullptr));
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StepUntilDone(handles));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const DownloadResult& r = handles[i].result();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.empty());
    EXPECT_FALSE(r.error.empty());
    EXPECT_NE(r.error.find(cases[i].error), std::string::npos) << r.error;
    // None of these answers redirects, so a failure blamed on a redirect would hide the real
    // cause.
    EXPECT_EQ(r.error.find("redirect"), std::string::npos) << r.error;
  }
  EXPECT_EQ(log.Count("Net: download of"), static_cast<int>(cases.size()));
}

// Two downloads from a server that never answers hold both workers; a third,
// healthy one still arrives at once instead of after their timeout.
TEST_F(DownloadTest, StalledDownloadsDoNotHoldAHealthyOneBack) {
  network_->settings().workers = 2;
  Network& two = *network_;
  auto stalled1 = two.Download(DownloadKind::Text, server_.Url("/slow"), nullptr);
  auto stalled2 = two.Download(DownloadKind::Text, server_.Url("/slow"), nullptr);
  // Gives both stalled downloads time to start and take the two workers before the healthy one is
  // added.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  auto healthy = two.Download(DownloadKind::Text, server_.Url("/hello"), nullptr);
  ASSERT_TRUE(StepUntilDone(healthy));
  // /slow naps for 20 s, so finishing within 5 s cannot come from waiting for it. The stalled
  // handles below must still be open, which rules out that one of them ended early and made room.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(healthy.result().ok);
  EXPECT_FALSE(stalled1.done());
  EXPECT_FALSE(stalled2.done());
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// An https download may not be redirected to plain http, even where plain
// http itself is allowed: the redirect keeps the address's scheme.
TEST_F(DownloadTest, AnHttpsDownloadIsNotRedirectedToPlainHttp) {
  // The process id keeps parallel runs from writing to each other's certificate files.
  const auto folder = std::filesystem::path(::testing::TempDir()) / ("vt-cert-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  TestCertificate certificate(folder);
  httplib::SSLServer tls(certificate.cert.c_str(), certificate.key.c_str());
  ASSERT_TRUE(tls.is_valid());
  // The system picks a free port. Binding before the serving thread starts means the number is
  // known when the addresses are built.
  const int port = tls.bind_to_any_port("127.0.0.1");
  // The fixture allows plain http, so this address would work on its own; only the redirect from
  // https can be the reason for refusing it.
  const std::string plain = server_.Url("/hello");
  tls.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
  tls.Get("/to-http", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain); });
  std::thread serving([&] { tls.listen_after_bind(); });
  while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // The certificate was made for this test, so the client has to be pointed at it or the TLS
  // handshake would fail before any redirect.
  network_->settings().caFile = certificate.cert.string();
  const std::string base = "https://127.0.0.1:" + std::to_string(port);
  auto secure = network_->Download(DownloadKind::Text, base + "/hello", nullptr);
  auto downgraded = network_->Download(DownloadKind::Text, base + "/to-http", nullptr);
  // Stored instead of asserted at once: a failing ASSERT returns from the test, and destroying the
  // serving thread unjoined would end the whole program. The server is stopped and joined and the
  // folder removed first.
  const bool done = StepUntilDone({secure, downgraded});
  tls.stop();
  serving.join();
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(done);
  EXPECT_TRUE(secure.result().ok) << secure.result().error;
  EXPECT_EQ(secure.result().text, "secure");
  EXPECT_FALSE(downgraded.result().ok);
  EXPECT_NE(downgraded.result().error.find("redirect to another scheme refused"), std::string::npos)
      << downgraded.result().error;
  EXPECT_EQ(hits_.load(), 0) << "the plain http address was never fetched";
}

}  // namespace
}  // namespace vt::test
