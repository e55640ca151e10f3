/*
 * Gives downloads their cancelled and empty-handle results, and lets coroutines wait for them.
 */
#include "platform/net/download.h"

#include "platform/net/picture_decode.h"

namespace vt {

namespace detail {
void FinishCancelled(DownloadState& state) {
  state.cancelled = true;
  state.callback = nullptr;
  // A finished download keeps its real result.
  if (state.done) return;
  state.result = DownloadResult{};
  state.result.url = state.url;
  state.result.error = "cancelled";
  if (state.kind == DownloadKind::Image) state.result.picture = net::StandInPicture();
  state.done = true;
}
}  // namespace detail

const DownloadResult& DownloadHandle::result() const {
  static const DownloadResult kNone = [] {
    DownloadResult r;
    r.error = "no download";
    return r;
  }();
  return s_ ? s_->result : kNone;
}

void DownloadHandle::Cancel() {
  if (s_) detail::FinishCancelled(*s_);
}

WaitCondition WaitDownload(const DownloadHandle& handle) {
  // The lambda's copy of the handle keeps the shared state alive while the coroutine is parked; an
  // empty handle counts as done.
  return WaitUntil([handle] { return handle.done(); });
}

}  // namespace vt
