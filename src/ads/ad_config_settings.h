#pragma once
// The ad layer's settings of this run, kept with the engine so that every
// engine, and so every test, has its own: the configuration host
// (--config-host) and the addresses the game opens for its makers (their
// social pages and the share link until the configuration names another).
// Without a host, or with an empty one, the run downloads no configuration
// and the ad manager keeps the values it was created with.
#include <string>

#include "platform/core/engine.h"

namespace vt {

// The host serving the configuration documents; a setting (--config-host).
inline constexpr const char* kDefaultConfigHost = "https://config.vantorra.example";

struct AdConfigSettings : Subsystem {
  explicit AdConfigSettings(std::string h = {}) : host(std::move(h)) {}
  std::string host;

  // The link handed to the share action until the configuration names another.
  std::string shareLink = "https://vantorra.example/share";
  // The makers' pages behind the social buttons.
  std::string facebookPage = "https://vantorra.example/social/facebook";
  std::string youtubeChannel = "https://vantorra.example/social/youtube";
  std::string twitterPage = "https://vantorra.example/social/twitter";
  std::string instagramPage = "https://vantorra.example/social/instagram";

  // The current engine's settings, or the defaults when it has none.
  static const AdConfigSettings& Current() {
    static const AdConfigSettings kDefaults;
    Engine* e = Engine::Current();
    const AdConfigSettings* s = e ? e->Get<AdConfigSettings>() : nullptr;
    return s ? *s : kDefaults;
  }
  // The current engine's host, empty when none was set.
  static std::string Host() { return Current().host; }
};

}  // namespace vt
