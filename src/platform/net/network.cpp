/*
 * Carries a download from the main thread to a worker and back. Download lists the state in
 * pending_ and queues a job, WorkerLoop fetches and decodes it, Post passes the result to the
 * engine, and Deliver stores it and runs the callback. A refused download skips the workers but
 * returns by the same way. mutex_ guards queue_, idle_ and stopping_, while pending_, opened_ and
 * children_ belong to the main thread and need no lock.
 */
#include "platform/net/network.h"

#include <sys/wait.h>

#include <algorithm>

#include "platform/net/http_fetch.h"
#include "platform/net/picture_decode.h"
#include "platform/net/reachability.h"
#include "platform/net/url_opener.h"
#include "platform/net/url_rules.h"

namespace vt {

Network::Network(Engine& engine, NetSettings settings)
    : engine_(engine), settings_(std::move(settings)), alive_(std::make_shared<int>(0)) {}

Network::~Network() {
  // The workers use this object's members, so they are joined first. Dropping alive_ afterwards
  // expires the weak references in hand-offs still queued, which then leave the destroyed object
  // alone.
  Shutdown();
  alive_.reset();
}

Network& Network::Of(Engine& engine) {
  if (auto* n = engine.Get<Network>()) return *n;
  return engine.AddSubsystem<Network>(engine);
}

DownloadHandle Network::Download(DownloadKind kind, const std::string& url, DownloadCallback callback,
                                 const Object* owner) {
  auto state = std::make_shared<detail::DownloadState>();
  state->kind = kind;
  state->url = url;
  state->callback = std::move(callback);
  if (owner) {
    state->owner = owner->weak_from_this();
    // Kept apart from the pointer because an owner that has died and an owner never given both
    // look like an empty weak reference.
    state->hasOwner = true;
  }
  // Listed before the refusal checks, since a refused download also counts as pending until
  // Deliver removes it.
  pending_.push_back(state);

  DownloadResult refused;
  refused.url = url;
  if (shutDown_) {
    refused.error = "network is shut down";
  } else if (settings_.offline) {
    refused.error = "offline: no download";
  } else {
    refused.error = net::RefuseDownloadUrl(url, settings_);
  }
  if (!refused.error.empty()) {
    // Refused before any transfer; the caller still hears of it next frame.
    Post(state, std::move(refused));
    return DownloadHandle(state);
  }
  size_t waiting = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The job takes its own copy of the settings, so the main thread may change them while a
    // worker is reading.
    queue_.push_back(Job{state, settings_});
    // Jobs beyond what the waiting workers can take: with one job queued and nobody idle this is
    // 1, with two idle workers it is 0. The test keeps the unsigned subtraction from wrapping.
    waiting = queue_.size() > idle_ ? queue_.size() - idle_ : 0;
  }
  EnsureWorkers(waiting);
  wake_.notify_one();
  return DownloadHandle(state);
}

// Fills up to the configured number, counting each new thread against the unserved jobs. With
// workers = 2, the first download starts two threads and covers its one job; when both are busy
// later, the next download starts a third. Threads stay until StopWorkers.
void Network::EnsureWorkers(size_t unserved) {
  const size_t wanted = static_cast<size_t>(std::clamp(settings_.workers, 1, kMaxWorkers));
  while (workers_.size() < wanted) {
    workers_.emplace_back([this] { WorkerLoop(); });
    unserved = unserved > 0 ? unserved - 1 : 0;
  }
  // Every worker is busy (stalled servers hold theirs until their timeout):
  // one more, so that a healthy download does not wait behind them.
  if (unserved > 0 && workers_.size() < static_cast<size_t>(kMaxWorkers))
    workers_.emplace_back([this] { WorkerLoop(); });
}

void Network::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      // Tested before the queue is touched, because a stop wakes the worker with an empty queue.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    const auto& state = job.state;
    DownloadResult result;
    result.url = state->url;
    // Polled by Fetch during the transfer, so either a shutdown or a cancelled handle ends it
    // early. The reference to the state is good because job outlives the call.
    auto stop = [this, &state] { return abort_.load() || state->cancelled.load(); };
    // A download cancelled while queued still goes back, so it leaves the pending list.
    net::FetchOutcome fetched;
    fetched.error = "cancelled";
    if (!state->cancelled) fetched = net::Fetch(state->url, job.settings, stop);
    result.status = fetched.status;
    result.error = std::move(fetched.error);
    if (fetched.ok && state->kind == DownloadKind::Image) {
      net::DecodeOutcome decoded = net::DecodePicture(fetched.body, state->url, job.settings.maxImagePixels);
      result.picture = std::move(decoded.picture);
      result.error = std::move(decoded.error);
      // For an image the decoder has the last word: a transfer that succeeded with an unreadable
      // body ends as a failure, with its status kept.
      result.ok = result.picture != nullptr;
    } else if (fetched.ok) {
      result.text = std::move(fetched.body);
      result.ok = true;
    }
    if (abort_) return;  // shutting down: nobody is left to hear of it
    Post(state, std::move(result));
  }
}

void Network::Post(std::shared_ptr<detail::DownloadState> state, DownloadResult result) {
  // The task holds only a weak reference, so a queued result does not count as a sign of life. The
  // state is held strongly and survives a caller that dropped its handle.
  std::weak_ptr<int> alive = alive_;
  engine_.PostToMainThread([this, alive, state = std::move(state), result = std::move(result)]() mutable {
    if (alive.lock()) Deliver(state, std::move(result));
  });
}

void Network::Deliver(const std::shared_ptr<detail::DownloadState>& state, DownloadResult result) {
  // Removed even if already done, or a cancelled download would stay in the pending count.
  std::erase(pending_, state);
  if (state->done) return;  // cancelled meanwhile
  if (state->kind == DownloadKind::Image && !result.picture) result.picture = net::StandInPicture();
  state->result = std::move(result);
  // Set before the callback runs, so a callback that looks at its own handle finds the result in
  // place.
  state->done = true;
  const DownloadResult& r = state->result;
  if (!r.ok) {
    std::string line = "Net: download of " + net::LoggableUrl(r.url) + " failed: " + r.error;
    engine_.log().Write(LogLevel::Warning, line);
  }
  if (!state->callback) return;
  if (state->hasOwner) {
    auto owner = state->owner.lock();
    if (!owner || owner->destroyPending()) return;
  }
  // Moved out of the state, so it can't run a second time and whatever it captured is released
  // after the call.
  auto callback = std::move(state->callback);
  callback(r);
}

Reachability Network::reachability() const {
  const bool up =
      settings_.reachabilityMode == ReachabilityMode::Setting ? settings_.reachable : net::HasActiveInterface();
  return up ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

bool Network::OpenURL(const std::string& url) {
  net::OpenCheck check = net::CheckOpenableUrl(url, settings_.marketWebBase);
  if (!check.ok) {
    engine_.log().Write(LogLevel::Warning, "Net: refused to open " + net::LoggableUrl(url) + ": " + check.reason);
    return false;
  }
  // Recorded before the opener starts, so the list also holds an accepted address whose opener
  // then fails to start.
  opened_.push_back(check.address);
  if (settings_.opener.empty()) {
    engine_.log().Write(LogLevel::Info, "Net: no opener set; recorded " + net::LoggableUrl(check.address));
    return true;
  }
  std::string error;
  const pid_t pid = net::SpawnOpener(settings_.opener, check.address, &error);
  if (pid < 0) {
    engine_.log().Write(LogLevel::Error, "Net: could not open " + net::LoggableUrl(check.address) + ": " + error);
    return false;
  }
  children_.push_back(pid);
  return true;
}

void Network::ReapChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // WNOHANG keeps the frame from blocking: 0 means still running and keeps the entry, while the
    // child's id or -1 drops it.
    return waitpid(pid, &status, WNOHANG) != 0;  // finished, or not ours to wait for
  });
}

void Network::BeginFrame() {
  if (!children_.empty()) ReapChildren();
}

void Network::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a worker about to sleep can't check the flag too early and then miss
    // the wake-up.
    stopping_ = true;
    queue_.clear();
  }
  // Ends running transfers at their next poll; without it the joins could last until those
  // transfers time out.
  abort_ = true;
  wake_.notify_all();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
}

void Network::Shutdown() {
  if (shutDown_) return;
  // Set first, so the destructor's call after an explicit shutdown does nothing. The workers are
  // joined before the pending states are finished, so none is still using one.
  shutDown_ = true;
  StopWorkers();
  // What was still on its way ends as cancelled, without its callback.
  for (auto& state : pending_) {
    detail::FinishCancelled(*state);
  }
  pending_.clear();
  ReapChildren();
}

}  // namespace vt
