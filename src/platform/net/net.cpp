/*
 * Routes the facade's static calls to the Network subsystem of the current engine, which
 * Network::Of adds if there is none. Without a current engine, downloads come back already
 * finished, reachability reads as not reachable and OpenURL returns false. CanOpenURL still gives
 * a real answer then, because the check needs only a web base.
 */
#include "platform/net/net.h"

#include "platform/net/network.h"
#include "platform/net/url_opener.h"

namespace vt {

namespace {

DownloadHandle Start(DownloadKind kind, const std::string& url, DownloadCallback callback, const Object* owner) {
  Engine* engine = Engine::Current();
  if (!engine) {
    // No engine, no main thread to hand a result to: an already finished error.
    auto state = std::make_shared<detail::DownloadState>();
    state->kind = kind;
    state->url = url;
    // The callback was not stored in the state, so it never runs on this path; the caller learns
    // of the failure from the handle alone.
    detail::FinishCancelled(*state);
    state->result.error = "no engine";
    return DownloadHandle(state);
  }
  return Network::Of(*engine).Download(kind, url, std::move(callback), owner);
}

}  // namespace

DownloadHandle Net::GetText(const std::string& url, DownloadCallback callback, const Object* owner) {
  return Start(DownloadKind::Text, url, std::move(callback), owner);
}

DownloadHandle Net::GetImage(const std::string& url, DownloadCallback callback, const Object* owner) {
  return Start(DownloadKind::Image, url, std::move(callback), owner);
}

bool Net::IsReachable() { return internetReachability() != Reachability::NotReachable; }

Reachability Net::internetReachability() {
  Engine* engine = Engine::Current();
  return engine ? Network::Of(*engine).reachability() : Reachability::NotReachable;
}

bool Net::OpenURL(const std::string& url) {
  Engine* engine = Engine::Current();
  return engine && Network::Of(*engine).OpenURL(url);
}

bool Net::CanOpenURL(const std::string& url, std::string* reason) {
  Engine* engine = Engine::Current();
  // The default web base stands in when no engine supplies settings, so a store address can still
  // be mapped and checked.
  const net::OpenCheck check =
      net::CheckOpenableUrl(url, engine ? Network::Of(*engine).settings().marketWebBase : NetSettings{}.marketWebBase);
  if (reason) *reason = check.reason;
  return check.ok;
}

}  // namespace vt
