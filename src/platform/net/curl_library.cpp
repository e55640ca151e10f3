/*
 * Loads libcurl at run time and hands out a table of its functions. The process-wide accessor
 * opens and initialises it once, then gives the same table, or the same error, to later callers.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace vt::net {

namespace {

template <typename Fn>
bool Resolve(void* handle, const char* symbol, Fn& fn, std::string* why) {
  fn = reinterpret_cast<Fn>(dlsym(handle, symbol));
  if (!fn && why) *why = std::string("it has no ") + symbol;
  return fn != nullptr;
}

}  // namespace

const CurlLibrary* OpenCurlLibrary(const char* name, std::string* why) {
  // RTLD_NOW binds the library's symbols here, so an unresolved one fails the open rather than a
  // later transfer.
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (why) {
      // dlerror() clears its message when read, so it is called once and kept.
      const char* error = dlerror();
      *why = std::string("the download library could not be loaded (") + (error ? error : name) + ")";
    }
    return nullptr;
  }
  auto lib = std::make_unique<CurlLibrary>();
  std::string missing;
  // The chain stops at the first symbol not found, so `missing` names that one.
  const bool complete = Resolve(handle, "curl_global_init", lib->global_init, &missing) &&
                        Resolve(handle, "curl_easy_init", lib->easy_init, &missing) &&
                        Resolve(handle, "curl_easy_cleanup", lib->easy_cleanup, &missing) &&
                        Resolve(handle, "curl_easy_setopt", lib->easy_setopt, &missing) &&
                        Resolve(handle, "curl_easy_perform", lib->easy_perform, &missing) &&
                        Resolve(handle, "curl_easy_getinfo", lib->easy_getinfo, &missing) &&
                        Resolve(handle, "curl_easy_strerror", lib->easy_strerror, &missing);
  if (!complete) {
    if (why) *why = std::string("the download library ") + name + " is unusable: " + missing;
    dlclose(handle);
    return nullptr;
  }
  // Kept for the process: transfers on any worker may hold its calls.
  return lib.release();
}

const CurlLibrary* Curl(std::string* why) {
  static std::once_flag once;
  static const CurlLibrary* lib = nullptr;
  static std::string error;
  // Concurrent first callers wait here until the library is ready. A failure is remembered as well
  // and not retried, which is why the error text is static.
  std::call_once(once, [] {
    lib = OpenCurlLibrary(kCurlLibraryName, &error);
    if (lib && lib->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      error = "the download library did not start";
      lib = nullptr;
    }
  });
  if (!lib && why) *why = error;
  return lib;
}

}  // namespace vt::net
