#pragma once
// The engine's network subsystem: downloads on worker threads with their
// results handed to the main thread, reachability, and opening addresses.
// Game code uses the Net facade (net.h); the program and tests reach this
// class to set it up (engine.AddSubsystem<Network>(engine, settings)).
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/download.h"
#include "platform/net/net_settings.h"

namespace vt {

class Network : public Subsystem {
 public:
  explicit Network(Engine& engine, NetSettings settings = {});
  ~Network() override;
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // The engine's Network; one with default settings is added when missing
  // (so not from inside a subsystem hook, while the engine walks them).
  static Network& Of(Engine& engine);

  // Read when a download starts or an address is opened; change them freely
  // on the main thread.
  NetSettings& settings() { return settings_; }
  const NetSettings& settings() const { return settings_; }

  // Starts a download. `callback` runs on the main thread at the start of a
  // later frame, never inside this call, exactly once unless the download is
  // cancelled, the engine shuts down first, or `owner` (when given) is gone
  // or being destroyed by then. Every failure reaches the callback as an error
  // result and writes one log line.
  DownloadHandle Download(DownloadKind kind, const std::string& url, DownloadCallback callback = {},
                          const Object* owner = nullptr);
  // Downloads started and not yet handed to the main thread.
  int pendingDownloads() const { return static_cast<int>(pending_.size()); }

  Reachability reachability() const;

  // Opens a web or store address with the opener of the settings. Refuses
  // (false, with a log line) any other kind of address.
  bool OpenURL(const std::string& url);
  // Every address accepted by OpenURL, as handed to the opener.
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void ClearOpenedUrls() { opened_.clear(); }

  // Reaps opener processes that have finished.
  void BeginFrame() override;
  // Cancels queued downloads, aborts running ones and joins the workers; no
  // callback runs afterwards.
  void Shutdown() override;

 private:
  struct Job {
    std::shared_ptr<detail::DownloadState> state;
    NetSettings settings;
  };

  // Starts the baseline workers, and one more when `unserved` jobs find every worker busy.
  void EnsureWorkers(size_t unserved);
  static constexpr int kMaxWorkers = 8;
  void WorkerLoop();
  // Hands a result over to the main thread (any thread).
  void Post(std::shared_ptr<detail::DownloadState> state, DownloadResult result);
  // Main thread: stores the result, logs a failure and runs the callback.
  void Deliver(const std::shared_ptr<detail::DownloadState>& state, DownloadResult result);
  void StopWorkers();
  void ReapChildren();

  Engine& engine_;
  NetSettings settings_;

  // Shared with the workers.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  size_t idle_ = 0;  // workers waiting for a job
  bool stopping_ = false;
  std::atomic<bool> abort_{false};
  std::vector<std::thread> workers_;

  // Main thread only. Hand-offs still queued in the engine hold a weak
  // reference to `alive_` and do nothing once this subsystem is gone.
  std::shared_ptr<int> alive_;
  std::vector<std::shared_ptr<detail::DownloadState>> pending_;
  std::vector<std::string> opened_;
  std::vector<pid_t> children_;
  bool shutDown_ = false;
};

}  // namespace vt
