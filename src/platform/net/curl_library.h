#pragma once
// libcurl, opened on the first download rather than at start: the library and
// the TLS, HTTP/2 and directory stacks it brings cost a run that downloads
// nothing (the headless races, most tests) a good share of its start-up.
#include <curl/curl.h>

#include <string>

namespace vt::net {

// The libcurl calls a transfer makes, resolved from the opened library.
struct CurlLibrary {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL* handle) = nullptr;
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* handle) = nullptr;
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
};

// The name the library is opened by.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// Opens `name` and resolves every call of CurlLibrary, or returns null with
// the reason in `why` (the library missing, or a call it lacks). The handle
// stays open for the process.
const CurlLibrary* OpenCurlLibrary(const char* name, std::string* why);

// The process's libcurl, opened and initialised once on first use (thread
// safe); null, with the reason in `why`, when it cannot be opened.
const CurlLibrary* Curl(std::string* why);

}  // namespace vt::net
