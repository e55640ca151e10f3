/*
 * Simulates a rewarded-video network that plays one video at a time against the engine's real-time
 * clock. Initialize must accept a game id before Show can start a video; Show then stores the end
 * time, result and callback. EndFrame or Skip leads to Finish, which frees the slot and passes the
 * result to Deliver, and Deliver queues the callback for the main thread. The VideoAds functions
 * forward to the current engine's network.
 */
#include "platform/adnet/video_ad_network.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace vt {

VideoAdNetwork::VideoAdNetwork(Engine& engine, VideoAdSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

VideoAdNetwork& VideoAdNetwork::Of(Engine& engine) {
  if (auto* n = engine.Get<VideoAdNetwork>()) return *n;
  return engine.AddSubsystem<VideoAdNetwork>(engine);
}

void VideoAdNetwork::Initialize(std::string_view gameId) {
  if (initialized_) {
    engine_.log().Write(LogLevel::Warning, "Video ads: already initialised, ignored: " + std::string(gameId));
    return;
  }
  // all_of accepts an empty range, hence the separate test. A refused id leaves initialized_
  // false, so a later call can still succeed.
  const bool digits =
      !gameId.empty() && std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    engine_.log().Write(LogLevel::Warning,
                        "Video ads: game id is not a number, not initialised: \"" + std::string(gameId) + "\"");
    return;
  }
  initialized_ = true;
  gameId_ = std::string(gameId);
  engine_.log().Write(LogLevel::Info, "Video ads: initialised, game " + gameId_);
}

bool VideoAdNetwork::IsReady(std::string_view /*placement*/) const {
  return initialized_ && settings_.ready && !showing_ && !shutDown_;
}

void VideoAdNetwork::Show(std::string_view placement, VideoResultCallback callback, const Object* owner) {
  std::weak_ptr<const Object> weakOwner;
  if (owner) weakOwner = owner->weak_from_this();
  if (!IsReady(placement)) {
    engine_.log().Write(LogLevel::Warning, "Video ads: no video ready for \"" + std::string(placement) + "\"");
    // The refusal takes the queued path too, so the caller never gets its result inside Show. The
    // fields of a video already playing are left alone.
    Deliver(std::move(callback), std::move(weakOwner), owner != nullptr, VideoResult::Failed);
    return;
  }
  showing_ = std::string(placement);
  shown_.push_back(*showing_);
  // A negative duration counts as 0 and ends at the next EndFrame; 5 seconds started at 12.0 end
  // at 17.0. The end time and result are fixed here, so later changes to the settings do not
  // affect this video.
  endsAt_ = engine_.time().realtime + std::max(settings_.duration, 0.f);
  pendingResult_ = settings_.result;
  callback_ = std::move(callback);
  owner_ = std::move(weakOwner);
  // An absent owner and a dead one both leave the weak pointer empty; this flag tells them apart.
  bound_ = owner != nullptr;
}

float VideoAdNetwork::remaining() const {
  if (!showing_) return 0;
  return static_cast<float>(std::max(endsAt_ - engine_.time().realtime, 0.0));
}

void VideoAdNetwork::Skip() {
  if (showing_) Finish(VideoResult::Skipped);
}

void VideoAdNetwork::EndFrame() {
  // The small tolerance lets a clock that is a rounding error short of the end count as having
  // reached it.
  if (showing_ && engine_.time().realtime >= endsAt_ - 1e-9) Finish(pendingResult_);
}

void VideoAdNetwork::Shutdown() {
  shutDown_ = true;
  showing_.reset();
  callback_ = nullptr;
}

// Needs a playing video, because showing_ is dereferenced for the log before it is cleared.
void VideoAdNetwork::Finish(VideoResult result) {
  engine_.log().Write(LogLevel::Info,
                      "Video ads: \"" + *showing_ + "\" ended: " + std::string(VideoResultName(result)));
  showing_.reset();
  if (onEnded) onEnded(result);
  Deliver(std::exchange(callback_, nullptr), std::exchange(owner_, {}), std::exchange(bound_, false), result);
}

// Through the engine's queue, as a phone's network hands its result over
// from its own thread: the callback runs at the start of the next frame.
void VideoAdNetwork::Deliver(VideoResultCallback callback, std::weak_ptr<const Object> owner, bool bound,
                             VideoResult result) {
  if (!callback || shutDown_) return;
  engine_.PostToMainThread([callback = std::move(callback), owner = std::move(owner), bound, result] {
    // The owner is checked when the task runs, not when it is posted, so one destroyed in between
    // is noticed. destroyPending also covers an owner that is still in memory but already marked
    // for destruction.
    if (bound) {
      auto o = owner.lock();
      if (!o || o->destroyPending()) return;
    }
    callback(result);
  });
}

// --- facade ---

namespace {
VideoAdNetwork* Current() {
  Engine* e = Engine::Current();
  // Without a current engine the queries answer false, and Show drops its callback without a
  // result.
  return e ? &VideoAdNetwork::Of(*e) : nullptr;
}
}  // namespace

void VideoAds::Initialize(std::string_view gameId) {
  if (auto* n = Current()) n->Initialize(gameId);
}

bool VideoAds::isInitialized() {
  auto* n = Current();
  return n && n->isInitialized();
}

bool VideoAds::IsReady(std::string_view placement) {
  auto* n = Current();
  return n && n->IsReady(placement);
}

void VideoAds::Show(std::string_view placement, VideoResultCallback callback, const Object* owner) {
  if (auto* n = Current()) n->Show(placement, std::move(callback), owner);
}

}  // namespace vt
