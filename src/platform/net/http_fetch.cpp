/*
 * Checks an address, then runs one blocking HTTP transfer through the loaded libcurl and sorts the
 * ending into a body or a short error. During the transfer libcurl calls back into a shared
 * transfer record, which gathers the body, enforces the size cap and polls the caller's stop
 * function. The flags set there are read after the transfer to tell a cancel or an oversized body
 * from a network failure.
 */
#include "platform/net/http_fetch.h"

#include <algorithm>
#include <memory>

#include "platform/net/curl_library.h"
#include "platform/net/url_rules.h"

namespace vt::net {

namespace {

struct Transfer {
  std::string body;
  std::size_t cap = 0;
  const std::function<bool()>* stop = nullptr;
  bool tooLarge = false;
  bool stopped = false;

  bool ShouldStop() {
    // Once true the answer sticks, so the stop function is not asked again and Fetch can still see
    // the reason afterwards. An empty function means no stopping.
    if (!stopped && *stop && (*stop)()) stopped = true;
    return stopped;
  }
};

// Enforces the size cap on what actually arrives: a server that announces no
// length (chunked, or closing the connection) is stopped here.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * count;
  // libcurl aborts when the returned count differs from the bytes offered. For an empty chunk 0
  // would mean success, so 1 is returned.
  if (t->ShouldStop()) return len == 0 ? 1 : 0;
  // The body never exceeds the cap, so the subtraction cannot wrap, while adding the sizes could.
  // With a cap of 10 and 7 bytes held, 3 more fit and 4 are refused.
  if (len > t->cap - t->body.size()) {
    t->tooLarge = true;
    return len == 0 ? 1 : 0;
  }
  t->body.append(data, len);
  return len;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Nonzero aborts the transfer. libcurl also calls this while no data arrives, so a stalled
  // transfer can still be stopped.
  return static_cast<Transfer*>(user)->ShouldStop() ? 1 : 0;
}

// At least 1, because libcurl reads 0 as no total limit or as its default connect limit: 0.5 gives
// 500, 0.0004 gives 1.
long Millis(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.f)); }

}  // namespace

// An empty return means the address is accepted.
std::string RefuseDownloadUrl(const std::string& url, const NetSettings& settings) {
  if (url.empty()) return "empty address";
  if (HasControlOrSpace(url)) return "address holds control characters or spaces";
  const std::string scheme = UrlScheme(url);
  if (scheme == "https") return {};
  if (scheme == "http") return settings.allowPlainHttp ? std::string() : "plain http is not allowed";
  return scheme.empty() ? "address has no scheme" : "scheme '" + scheme + "' is not allowed";
}

FetchOutcome Fetch(const std::string& url, const NetSettings& settings, const std::function<bool()>& stop) {
  FetchOutcome out;
  if (std::string why = RefuseDownloadUrl(url, settings); !why.empty()) {
    out.error = why;
    return out;
  }
  const CurlLibrary* lib = Curl(&out.error);
  if (!lib) return out;
  // The deleter cleans up the handle on every return below.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) {
    out.error = "could not start a transfer";
    return out;
  }
  CURL* h = curl.get();
  Transfer t;
  t.cap = settings.maxBodyBytes;
  t.stop = &stop;
  char errbuf[CURL_ERROR_SIZE] = {};
  // Redirects keep the scheme the address started with.
  const std::string scheme = UrlScheme(url);

  lib->easy_setopt(h, CURLOPT_URL, url.c_str());
  lib->easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  // Keeps libcurl from using signals for timeouts, which does not suit transfers on several
  // threads.
  lib->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  // An https address cannot be redirected down to http, and an http one cannot move up to https
  // either.
  lib->easy_setopt(h, CURLOPT_PROTOCOLS_STR, scheme.c_str());
  lib->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
#else
  const long proto = scheme == "https" ? CURLPROTO_HTTPS : CURLPROTO_HTTP;
  lib->easy_setopt(h, CURLOPT_PROTOCOLS, proto);
  lib->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, proto);
#endif
  lib->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  // easy_setopt is variadic and reads a long here, so the cast is needed.
  lib->easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  lib->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate matches the host name.
  lib->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) lib->easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
  lib->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, Millis(settings.connectTimeout));
  lib->easy_setopt(h, CURLOPT_TIMEOUT_MS, Millis(settings.totalTimeout));
  if (settings.lowSpeedLimit > 0 && settings.lowSpeedTime > 0) {
    lib->easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedLimit);
    lib->easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.lowSpeedTime));
  }
  // Refuses early when the server announces a length over the cap; OnWrite covers the other cases.
  lib->easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
  lib->easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  lib->easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  lib->easy_setopt(h, CURLOPT_USERAGENT, settings.userAgent.c_str());
  lib->easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
  lib->easy_setopt(h, CURLOPT_WRITEDATA, &t);
  lib->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  lib->easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  // The progress callback is off by default, and without this line OnProgress would not run.
  lib->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = lib->easy_perform(h);
  long status = 0;
  lib->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  out.status = static_cast<int>(status);
  // The buffer stays empty when libcurl has no details, and the general text for the code is used.
  const std::string detail = errbuf[0] ? std::string(errbuf) : std::string(lib->easy_strerror(code));

  // The flags come before the code, since libcurl reports both kinds of abort as its own callback
  // or write errors.
  if (t.stopped) {
    out.error = "cancelled";
  } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    out.error = "body larger than " + std::to_string(settings.maxBodyBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    out.error = "timed out (" + detail + ")";
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    out.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && detail.find("HTTP/0.9") != std::string::npos) {
    // A bare body with no status line: not an HTTP answer we take.
    out.error = "the answer is HTTP/0.9, not HTTP/1 or later (" + detail + ")";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    out.error = "redirect to another scheme refused (" + detail + ")";
  } else if (code == CURLE_PARTIAL_FILE) {
    out.error = "body cut short (" + detail + ")";
  } else if (code != CURLE_OK) {
    out.error = detail;
  } else if (status < 200 || status > 299) {
    // A 404 gives "HTTP 404" with the status kept and the body left empty.
    out.error = "HTTP " + std::to_string(status);
  } else {
    out.ok = true;
    out.body = std::move(t.body);
  }
  return out;
}

}  // namespace vt::net
