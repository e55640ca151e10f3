#pragma once
// The engine's web facade, in the engine's own words, over the current
// engine's Network subsystem (added with default settings when missing).
//
//   Coroutine LoadConfig() {
//     if (!Net::IsReachable()) co_return;
//     DownloadHandle h = Net::GetText(url);
//     co_await WaitDownload(h);
//     if (h.result().ok) Parse(h.result().text);
//   }
//
// Callbacks run on the main thread between frames. A callback that uses a
// component should pass it as `owner`, so that it is skipped once the
// component is gone; a coroutine's wait ends with its component anyway.
#include <string>

#include "platform/core/ref.h"
#include "platform/net/download.h"
#include "platform/net/net_settings.h"

namespace vt {

struct Net {
  // Downloads a text document (https; plain http only where the settings allow).
  static DownloadHandle GetText(const std::string& url, DownloadCallback callback = {}, const Object* owner = nullptr);
  // Downloads and decodes a picture (PNG, JPEG, ...).
  static DownloadHandle GetImage(const std::string& url, DownloadCallback callback = {}, const Object* owner = nullptr);
  // Whether the internet may be reached: a setting, or the machine's interfaces.
  static bool IsReachable();
  static Reachability internetReachability();
  // Opens a web address ("http:", "https:") or a store address ("market:") in
  // the desktop's browser; refuses every other address with a log line.
  static bool OpenURL(const std::string& url);
  // Whether OpenURL would accept `url`, without opening it; `reason` says why not.
  static bool CanOpenURL(const std::string& url, std::string* reason = nullptr);
};

}  // namespace vt
