#pragma once
// The settings file of the desktop stand-ins (--stand-ins FILE): how the
// publisher SDK starts and answers, where its more-apps text comes from, the
// notifications' clock and desktop display, and the game services' sign-in.
// Every member is optional; an absent one keeps the default.
//
//   {"publisher_sdk": {"start": "answer" | "silent" | "throw", "start_delay": 1,
//                      "start_code": 0, "start_text": "Init success", "init_exception": "...",
//                      "load": {"outcome": "loaded" | "error" | "silent", "delay": 0.5, "error": "No fill"},
//                      "placements": {"start_app": {...as "load"...}},
//                      "auto_close_after": 0 | null, "exit_ad_loaded": false,
//                      "more_apps": null | {"file": "path"} | {"text": "[...]"}},
//    "notifications": {"clock": 1767225600, "desktop": true},
//    "game_services": {"sign_in": "success" | "failure", "sign_in_delay": 0.3}}
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gameservices/local_game_services.h"
#include "platform/java/publisher_sdk_settings.h"

namespace vt::app {

struct StandInSettings {
  PublisherSdkSettings publisherSdk;
  std::optional<std::int64_t> clock;
  std::optional<bool> desktopNotifications;
  GameServicesSettings gameServices;
};

// Reads `text` over `settings`. Empty on success, else what is wrong.
std::string ReadStandInSettings(const std::string& text, StandInSettings& settings);

}  // namespace vt::app
