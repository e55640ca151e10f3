#pragma once
// A web download as the game sees it: a handle to poll or await, and the
// result handed to the main thread between frames.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"

namespace vt {

enum class DownloadKind { Text, Image };

struct DownloadResult {
  std::string url;
  // True only for a complete 2xx answer (and, for images, a decoded picture).
  bool ok = false;
  // The final HTTP status, 0 when no answer arrived.
  int status = 0;
  // The body of a successful text download; empty for images and on error
  // (an error page is not a body).
  std::string text;
  // What went wrong, in a few words; empty when ok.
  std::string error;
  // Image downloads only, never null for them: the decoded picture, or a small
  // stand-in picture when the download or the decoding failed.
  PicturePtr picture;
};

using DownloadCallback = std::function<void(const DownloadResult&)>;

namespace detail {
// Shared between the caller's handle, the worker and the main-thread hand-off.
// `done` and `result` are written on the main thread only.
struct DownloadState {
  DownloadKind kind = DownloadKind::Text;
  std::string url;
  DownloadCallback callback;
  // When set, the callback is skipped once this owner is gone.
  std::weak_ptr<const Object> owner;
  bool hasOwner = false;
  std::atomic<bool> cancelled{false};
  bool done = false;
  DownloadResult result;
};
// Ends a download as "cancelled" without its callback. Main thread only.
void FinishCancelled(DownloadState& state);
}  // namespace detail

class DownloadHandle {
 public:
  DownloadHandle() = default;
  explicit DownloadHandle(std::shared_ptr<detail::DownloadState> s) : s_(std::move(s)) {}

  bool valid() const { return s_ != nullptr; }
  // True once the result has been handed to the main thread, or after Cancel.
  bool done() const { return !s_ || s_->done; }
  // Meaningful once done().
  const DownloadResult& result() const;
  // Stops the download: its callback never runs, and the result reads as a
  // "cancelled" error. Main thread only.
  void Cancel();

 private:
  std::shared_ptr<detail::DownloadState> s_;
};

// Parks a coroutine until the download is done:
//   auto h = Net::GetText(url);
//   co_await WaitDownload(h);
//   if (h.result().ok) ...
WaitCondition WaitDownload(const DownloadHandle& handle);

}  // namespace vt
