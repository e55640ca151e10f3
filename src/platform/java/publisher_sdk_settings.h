#pragma once
// The script of the desktop publisher SDK: how it starts, how each ad load
// ends, and how long a shown interstitial stays up. Delays are seconds of
// the engine's real time: the phone's SDK runs on while the game's time
// scale is 0, and a headless run's real time is its fixed frame clock.
#include <map>
#include <optional>
#include <string>

namespace vt {

// How an interstitial load ends.
enum class AdLoadOutcome {
  Loaded,  // onLoaded(placement)
  Error,   // onError(placement, error)
  Silent,  // no answer ever
};

struct AdLoadScript {
  float delay = 0.5f;
  AdLoadOutcome outcome = AdLoadOutcome::Loaded;
  std::string error = "No fill";
};

struct PublisherSdkSettings {
  // Start ("b.a.App.init"): one onFinish(startCode, startText) after
  // startDelay, none when startSilent; a non-empty initException makes init
  // throw a JavaException with that message instead (a failed start).
  float startDelay = 1.f;
  bool startSilent = false;
  int startCode = 0;
  std::string startText = "Init success";
  std::string initException;

  // Loads: `load` for every placement without an entry in `placements`.
  AdLoadScript load;
  std::map<std::string, AdLoadScript, std::less<>> placements;

  // A shown interstitial closes by itself after this many seconds (headless
  // runs); nullopt keeps it up until PublisherSdk::Close (the windowed
  // overlay's close button).
  std::optional<float> autoCloseAfter = 0.f;

  // "isExitAdLoaded": an exit ad is ready.
  bool exitAdLoaded = false;
  // "showExitAds" puts the exit ad up; it answers by itself after this many
  // seconds (headless runs): with exitAdQuits the player leaves the game
  // through it (the SDK ends the application), else the player closes it and
  // stays. nullopt keeps it up until PublisherSdk::CloseExitAd (the windowed
  // overlay's buttons).
  std::optional<float> exitAdAnswerAfter = 0.f;
  bool exitAdQuits = false;

  // "getMoreApp": the more-apps JSON text; without one, the text of the file
  // `moreAppsFile` (none when it cannot be read); with neither, none.
  std::optional<std::string> moreApps;
  std::optional<std::string> moreAppsFile;

  const AdLoadScript& LoadScriptFor(const std::string& placement) const {
    auto it = placements.find(placement);
    return it == placements.end() ? load : it->second;
  }
};

}  // namespace vt
