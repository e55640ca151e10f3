#pragma once
// Settings of the Network subsystem. A default-constructed NetSettings is the
// headless one: reachability is a plain flag (off) and opened addresses are
// only recorded. Windowed runs start from NetSettings::Windowed().
#include <cstddef>
#include <string>
#include <vector>

namespace vt {

// How Net::IsReachable decides.
enum class ReachabilityMode {
  Setting,     // the `reachable` flag (headless runs, tests)
  Interfaces,  // the machine's network interfaces (windowed runs)
};

// What the phone's engine would report; a desktop has no carrier data.
enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct NetSettings {
  // Downloads. libcurl's own defaults are "wait forever" and "any size".
  float connectTimeout = 10.f;             // seconds to connect (TLS included)
  float totalTimeout = 30.f;               // seconds for the whole transfer
  long lowSpeedLimit = 100;                // bytes per second ...
  int lowSpeedTime = 15;                   // ... for this many seconds aborts the transfer
  std::size_t maxBodyBytes = 8u << 20;     // larger bodies are refused, announced or not
  long long maxImagePixels = 4096 * 4096;  // larger pictures are not decoded
  // A certificate file to trust instead of the system's (loopback servers
  // in tests); empty: the system's authorities.
  std::string caFile;
  // Plain http (loopback servers in tests); https is always allowed.
  bool allowPlainHttp = false;
  // Worker threads that run transfers; started at the first download. When
  // every one is busy (a stalled server holds one until its timeout), a new
  // download starts one more, up to 8.
  int workers = 2;
  std::string userAgent = "Vantorra/1.0";

  // No network at all (--offline): every download fails at once, in the next frame.
  bool offline = false;

  // Reachability.
  ReachabilityMode reachabilityMode = ReachabilityMode::Setting;
  bool reachable = false;

  // Opening addresses. The accepted address is appended to `opener` as the
  // last argument and run without a shell; an empty `opener` only records it.
  std::vector<std::string> opener;
  // Store addresses ("market://details?id=...") open as the store's web page:
  // "details?..." and other paths go to `marketWebBase` + "apps/" + path,
  // "search?..." to `marketWebBase` + "search?...".
  std::string marketWebBase = "https://play.google.com/store/";

  // The settings of a windowed run: real interfaces, the desktop's opener.
  static NetSettings Windowed() {
    NetSettings s;
    s.reachabilityMode = ReachabilityMode::Interfaces;
    s.opener = {"xdg-open"};
    return s;
  }
};

// Redirects a download may follow; each must keep the address's scheme.
inline constexpr int kMaxRedirects = 3;

}  // namespace vt
