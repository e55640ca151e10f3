#pragma once
// One blocking transfer with libcurl, run on a download worker.
#include <functional>
#include <string>

#include "platform/net/net_settings.h"

namespace vt::net {

struct FetchOutcome {
  bool ok = false;
  int status = 0;
  std::string body;
  std::string error;
};

// Why `url` may not be downloaded under `settings` (scheme, characters), or
// empty when it may.
std::string RefuseDownloadUrl(const std::string& url, const NetSettings& settings);

// Downloads `url` under the limits of `settings`; `stop` is polled during the
// transfer and aborts it when it returns true. Never throws.
FetchOutcome Fetch(const std::string& url, const NetSettings& settings, const std::function<bool()>& stop);

}  // namespace vt::net
