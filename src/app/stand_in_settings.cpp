/*
 * Reads JSON settings for the publisher SDK, notifications and game services into a struct the
 * caller has already filled. ReadStandInSettings takes the sections in turn, and small readers
 * check and copy single members. An empty string means success, and the first error text goes up
 * to the caller as it is. Members that are absent keep the struct's values and unknown ones are
 * not looked at. Reading stops at an error, but what was stored before it stays stored.
 */
#include "app/stand_in_settings.h"

#include <nlohmann/json.hpp>

namespace vt::app {

namespace {

using nlohmann::json;

// Each reader leaves `out` alone when the member is absent and returns an
// error text when it is present but unusable.
std::string Number(const json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  // The type is tested first because get<double> throws on anything but a number. Both ends, 0 and
  // 3600, are accepted.
  if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 3600)
    return std::string("\"") + key + "\" needs a number of seconds from 0 to 3600";
  out = it->get<float>();
  return {};
}

std::string Text(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_string()) return std::string("\"") + key + "\" needs a text";
  out = it->get<std::string>();
  return {};
}

// `out` brings the defaults in and takes the result out. The outcome goes through a local string,
// so an absent or empty one keeps what `out` had.
std::string LoadScript(const json& j, AdLoadScript& out) {
  if (!j.is_object()) return "an ad load needs an object";
  if (auto e = Number(j, "delay", out.delay); !e.empty()) return e;
  if (auto e = Text(j, "error", out.error); !e.empty()) return e;
  std::string outcome;
  if (auto e = Text(j, "outcome", outcome); !e.empty()) return e;
  if (outcome == "loaded")
    out.outcome = AdLoadOutcome::Loaded;
  else if (outcome == "error")
    out.outcome = AdLoadOutcome::Error;
  else if (outcome == "silent")
    out.outcome = AdLoadOutcome::Silent;
  else if (!outcome.empty())
    return "\"outcome\" needs loaded, error or silent, got '" + outcome + "'";
  return {};
}

std::string PublisherSdk(const json& j, PublisherSdkSettings& s) {
  if (!j.is_object()) return "\"publisher_sdk\" needs an object";
  std::string start;
  // The list is built in full before the loop starts, so all four readers run, in this order, and
  // the first error among them is returned.
  for (auto e : {Text(j, "start", start), Number(j, "start_delay", s.startDelay), Text(j, "start_text", s.startText),
                 Text(j, "init_exception", s.initException)})
    if (!e.empty()) return e;
  if (start == "answer") {
    s.startSilent = false;
  } else if (start == "silent") {
    s.startSilent = true;
  } else if (start == "throw") {
    // Needs init_exception to have been read already: the stock message is used only when there is
    // no text yet.
    if (s.initException.empty()) s.initException = "the SDK failed to start";
  } else if (!start.empty()) {
    return "\"start\" needs answer, silent or throw, got '" + start + "'";
  }
  if (auto it = j.find("start_code"); it != j.end()) {
    // Compared as long long, before narrowing, so 2147483648 is refused instead of turning into
    // another number.
    if (!it->is_number_integer() || it->get<long long>() < INT32_MIN || it->get<long long>() > INT32_MAX)
      return "\"start_code\" needs a 32-bit whole number";
    s.startCode = it->get<int>();
  }
  // Has to come before the placements, which start from it; the order of the members in the JSON
  // does not matter.
  if (auto it = j.find("load"); it != j.end())
    if (auto e = LoadScript(*it, s.load); !e.empty()) return e;
  if (auto it = j.find("placements"); it != j.end()) {
    if (!it->is_object()) return "\"placements\" needs an object";
    for (const auto& [name, script] : it->items()) {
      // Each placement starts as a copy of the general load: if that has a delay of 2 and the
      // placement names only an outcome, the delay stays 2. The result replaces any earlier entry
      // of that name.
      AdLoadScript one = s.load;
      if (auto e = LoadScript(script, one); !e.empty()) return e;
      s.placements[name] = one;
    }
  }
  if (auto it = j.find("auto_close_after"); it != j.end()) {
    // Null clears the value, while an absent member leaves it alone. Number would refuse null, so
    // it is handled first.
    if (it->is_null()) {
      s.autoCloseAfter.reset();
    } else {
      float v = 0;
      if (auto e = Number(j, "auto_close_after", v); !e.empty()) return e;
      s.autoCloseAfter = v;
    }
  }
  if (auto it = j.find("exit_ad_loaded"); it != j.end()) {
    if (!it->is_boolean()) return "\"exit_ad_loaded\" needs true or false";
    s.exitAdLoaded = it->get<bool>();
  }
  if (auto it = j.find("more_apps"); it != j.end()) {
    // Both are cleared first, so at most one is set afterwards, whatever the struct held before.
    // Null leaves both unset, and an object with a usable "file" and "text" takes the file.
    s.moreApps.reset();
    s.moreAppsFile.reset();
    if (it->is_object() && it->contains("file") && (*it)["file"].is_string())
      s.moreAppsFile = (*it)["file"].get<std::string>();
    else if (it->is_object() && it->contains("text") && (*it)["text"].is_string())
      s.moreApps = (*it)["text"].get<std::string>();
    else if (!it->is_null())
      return "\"more_apps\" needs null, {\"file\": PATH} or {\"text\": TEXT}";
  }
  return {};
}

}  // namespace

std::string ReadStandInSettings(const std::string& text, StandInSettings& s) {
  // The false turns exceptions off: bad syntax gives a discarded value, tested on the next line.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "not a JSON object";
  if (auto it = doc.find("publisher_sdk"); it != doc.end())
    if (auto e = PublisherSdk(*it, s.publisherSdk); !e.empty()) return e;
  if (auto it = doc.find("notifications"); it != doc.end()) {
    if (!it->is_object()) return "\"notifications\" needs an object";
    if (auto c = it->find("clock"); c != it->end()) {
      // Only a whole number will do: 5.0 is parsed as a floating-point number and refused.
      if (!c->is_number_integer() || c->get<long long>() < 0) return "\"clock\" needs seconds since 1970";
      s.clock = c->get<std::int64_t>();
    }
    if (auto d = it->find("desktop"); d != it->end()) {
      if (!d->is_boolean()) return "\"desktop\" needs true or false";
      s.desktopNotifications = d->get<bool>();
    }
  }
  if (auto it = doc.find("game_services"); it != doc.end()) {
    if (!it->is_object()) return "\"game_services\" needs an object";
    std::string outcome;
    if (auto e = Text(*it, "sign_in", outcome); !e.empty()) return e;
    if (outcome == "success")
      s.gameServices.signInSucceeds = true;
    else if (outcome == "failure")
      s.gameServices.signInSucceeds = false;
    else if (!outcome.empty())
      return "\"sign_in\" needs success or failure, got '" + outcome + "'";
    if (auto e = Number(*it, "sign_in_delay", s.gameServices.signInDelay); !e.empty()) return e;
  }
  return {};
}

}  // namespace vt::app
