/*
 * Answers the game's static Java calls from scripted settings. The two plug-in classes match
 * method name and argument types, then act on the shared PublisherSdk state. Work that answers
 * later goes through Schedule into pending_, and EndFrame runs whatever is due, which updates the
 * state and calls the listener proxy. Install must run first, since it registers both classes with
 * the bridge; after Shutdown nothing pending is sent.
 */
#include "platform/java/publisher_sdk_desktop.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/prefs/data_file.h"

namespace vt {
namespace {

// A parameter of a stand-in method: a Java type, or any object (the
// activity, which a caller may pass as null).
enum class Param { Int, String, Object, Listener };

// Matches count and types exactly, with no conversion: a long does not fit Int. None fits every
// parameter except Int, as Java's null would, so ("win_game", null) fits {String, Object} but null
// for a number does not.
bool Fits(const JavaArgs& args, std::initializer_list<Param> params) {
  if (args.size() != params.size()) return false;
  size_t i = 0;
  for (Param p : params) {
    const JavaType t = args[i++].type();
    switch (p) {
      case Param::Int:
        if (t != JavaType::Int) return false;
        break;
      case Param::String:
        if (t != JavaType::String && t != JavaType::None) return false;
        break;
      case Param::Object:
        if (t != JavaType::Activity && t != JavaType::AppContext && t != JavaType::Object && t != JavaType::None)
          return false;
        break;
      case Param::Listener:
        if (t != JavaType::Proxy && t != JavaType::None) return false;
        break;
    }
  }
  return true;
}

}  // namespace

// "b.a.App": start, pause, resume.
class PublisherSdk::AppClass : public JavaPlugin {
 public:
  AppClass(PublisherSdk& sdk) : sdk_(&sdk), alive_(sdk.alive_) {}
  std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) override {
    // The token dies with the PublisherSdk, while the bridge may hold this plug-in longer. The
    // test has to come before sdk_ is dereferenced.
    if (alive_.expired()) return std::nullopt;
    PublisherSdk& sdk = *sdk_;
    if (method == "initializeF" && Fits(args, {Param::Object})) return JavaValue();
    // Init checks the arguments itself and gives nullopt on a misfit.
    if (method == "init") return sdk.Init(args);
    if ((method == "onPause" || method == "onResume") && args.empty()) {
      // One branch serves both methods: onPause stores true, onResume false.
      sdk.paused_ = method == "onPause";
      return JavaValue();
    }
    return std::nullopt;
  }

 private:
  PublisherSdk* sdk_;
  std::weak_ptr<int> alive_;
};

// "b.a.AdConfig": interstitials, the exit ad, the more-apps list, banners.
class PublisherSdk::AdConfigClass : public JavaPlugin {
 public:
  AdConfigClass(PublisherSdk& sdk) : sdk_(&sdk), alive_(sdk.alive_) {}
  std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) override {
    if (alive_.expired()) return std::nullopt;
    PublisherSdk& sdk = *sdk_;
    // The three interstitial methods share this signature; the object argument is checked for type
    // but not used.
    const bool placementCall = Fits(args, {Param::String, Param::Object});
    if (method == "loadAds" && placementCall) return sdk.Load(args[0].AsString(), false);
    if (method == "loadAndShowAds" && placementCall) return sdk.Load(args[0].AsString(), true);
    if (method == "showAds" && placementCall) return sdk.Show(args[0].AsString());
    if (method == "setAdListener" && Fits(args, {Param::Listener})) {
      // Passing null clears the listener, because AsProxy gives a null pointer for none. Later ad
      // callbacks are then logged instead of sent.
      sdk.adListener_ = args[0].AsProxy();
      return JavaValue();
    }
    if (method == "setDefaultAds" && Fits(args, {Param::Object, Param::String, Param::String, Param::Int, Param::Int,
                                                 Param::Int, Param::Int, Param::Int, Param::Int}))
      return JavaValue();
    if (method == "isExitAdLoaded" && args.empty()) return JavaValue(sdk.settings_.exitAdLoaded);
    if (method == "showExitAds" && Fits(args, {Param::Object})) {
      sdk.ShowExitAd();
      return JavaValue();
    }
    if (method == "showTest" && Fits(args, {Param::Object, Param::String})) {
      sdk.engine_.log().Write(LogLevel::Info, "Publisher SDK: test: " + args[1].AsString());
      return JavaValue();
    }
    if (method == "getMoreApp" && Fits(args, {Param::Object})) return sdk.MoreApps();
    if (method == "showBanner" && Fits(args, {Param::Object, Param::Int})) {
      sdk.bannerVisible_ = true;
      sdk.bannerPosition_ = args[1].AsInt();
      return JavaValue();
    }
    if (method == "hideBanner" && Fits(args, {Param::Object})) {
      // bannerPosition_ keeps its last value while the banner is hidden.
      sdk.bannerVisible_ = false;
      return JavaValue();
    }
    return std::nullopt;
  }

 private:
  PublisherSdk* sdk_;
  std::weak_ptr<int> alive_;
};

PublisherSdk::PublisherSdk(Engine& engine, PublisherSdkSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

PublisherSdk::~PublisherSdk() = default;

PublisherSdk& PublisherSdk::Install(Engine& engine, PublisherSdkSettings settings) {
  JavaBridge* bridge = engine.Get<JavaBridge>();
  // The bridge has to exist before the plug-ins can be registered, so it is added here when the
  // engine has none.
  if (!bridge) bridge = &engine.AddSubsystem<JavaBridge>(engine);
  PublisherSdk& sdk = engine.AddSubsystem<PublisherSdk>(engine, std::move(settings));
  bridge->RegisterPlugin(kAppClass, std::make_shared<AppClass>(sdk));
  bridge->RegisterPlugin(kAdConfigClass, std::make_shared<AdConfigClass>(sdk));
  return sdk;
}

PublisherSdk* PublisherSdk::Of(Engine& engine) { return engine.Get<PublisherSdk>(); }

JavaValue PublisherSdk::MoreApps() {
  // A list given directly wins over the file. With neither set, the result is none without a log
  // line; a file that fails to read also gives none, but with a warning.
  if (settings_.moreApps) return JavaValue(*settings_.moreApps);
  if (!settings_.moreAppsFile) return JavaValue();
  // The game bounds what it parses; this only keeps a stray huge file out.
  constexpr std::size_t kMaxBytes = 16 << 20;
  std::string why;
  if (std::optional<std::string> text = ReadDataFile(*settings_.moreAppsFile, kMaxBytes, &why))
    return JavaValue(std::move(*text));
  engine_.log().Write(LogLevel::Warning, "Publisher SDK: no more-apps list: " + why);
  return JavaValue();
}

void PublisherSdk::Schedule(float delay, std::function<void()> fire) {
  // A negative delay counts as zero. At real time 10.0 a delay of 0.5 is due at 10.5; the sequence
  // number orders entries with equal due times.
  pending_.push_back({engine_.time().realtime + std::max(delay, 0.f), nextSeq_++, std::move(fire)});
}

std::optional<JavaValue> PublisherSdk::Init(const JavaArgs& args) {
  if (!Fits(args, {Param::Int, Param::Object, Param::String, Param::String, Param::String, Param::Listener}))
    return std::nullopt;
  // Thrown after the signature check, so a call that does not fit gives nullopt even when an
  // exception is scripted.
  if (!settings_.initException.empty()) throw JavaException(settings_.initException);
  // The ids and the key are not logged: the key is a secret of the build.
  std::shared_ptr<JavaProxy> listener = args[5].AsProxy();
  if (settings_.startSilent) {
    engine_.log().Write(LogLevel::Info, "Publisher SDK: starting (scripted never to answer)");
    return JavaValue();
  }
  // Code and text are copied now, so later changes to the settings do not alter this answer. The
  // listener is captured as well, so each start answers the one it was given.
  const int code = settings_.startCode;
  const std::string text = settings_.startText;
  Schedule(settings_.startDelay, [this, listener, code, text] {
    // Set even when the caller passed a null listener.
    started_ = true;
    engine_.log().Write(LogLevel::Info, "Publisher SDK: started");
    if (listener) listener->Invoke("onFinish", {JavaValue(code), JavaValue(text)});
  });
  return JavaValue();
}

std::optional<JavaValue> PublisherSdk::Load(const std::string& placement, bool showWhenLoaded) {
  const AdLoadScript& script = settings_.LoadScriptFor(placement);
  // A load that is silent at this point queues nothing, so changing the script later does not
  // bring its answer back. The delay is also fixed here; only the outcome is read again.
  if (script.outcome == AdLoadOutcome::Silent) return JavaValue();
  Schedule(script.delay, [this, placement, showWhenLoaded] { AnswerLoad(placement, showWhenLoaded); });
  return JavaValue();
}

// The outcome is read when the answer is due, so a test may change the
// script while a load is on its way.
void PublisherSdk::AnswerLoad(const std::string& placement, bool showWhenLoaded) {
  const AdLoadScript& script = settings_.LoadScriptFor(placement);
  switch (script.outcome) {
    // Reached when the script was switched to silent after the load had been queued.
    case AdLoadOutcome::Silent:
      return;
    case AdLoadOutcome::Error:
      Invoke("onError", {JavaValue(placement), JavaValue(script.error)});
      return;
    case AdLoadOutcome::Loaded:
      // loaded_ is a set, so loading a placement twice before showing it still allows one show.
      loaded_.insert(placement);
      Invoke("onLoaded", {JavaValue(placement)});
      // Comes after onLoaded is sent. If another interstitial is up, Show refuses and the
      // placement stays loaded.
      if (showWhenLoaded) Show(placement);
      return;
  }
}

std::optional<JavaValue> PublisherSdk::Show(const std::string& placement) {
  if (!loaded_.count(placement)) {
    engine_.log().Write(LogLevel::Info, "Publisher SDK: no ad loaded for \"" + placement + "\", not shown");
    return JavaValue();
  }
  if (showing_) {
    engine_.log().Write(LogLevel::Info, "Publisher SDK: \"" + *showing_ + "\" is up, \"" + placement + "\" not shown");
    return JavaValue();
  }
  // Each show uses up the load; the placement must load again before its next show.
  loaded_.erase(placement);
  shown_.push_back(placement);
  showing_ = placement;
  // The number ties the auto-close timer to this one show. If show 1 is closed by hand and show 2
  // is up when the first timer fires, 1 no longer equals 2 and the ad stays.
  const long long seq = ++showingSeq_;
  engine_.log().Write(LogLevel::Info, "Publisher SDK: interstitial \"" + placement + "\" shown");
  if (settings_.autoCloseAfter) {
    Schedule(*settings_.autoCloseAfter, [this, seq] {
      if (showing_ && showingSeq_ == seq) Close();
    });
  }
  return JavaValue();
}

void PublisherSdk::ShowExitAd() {
  if (!settings_.exitAdLoaded || exitAdShowing_) return;
  ++exitAdsShown_;
  exitAdShowing_ = true;
  // The running count does the job showingSeq_ does for interstitials: a late timer from an
  // earlier exit ad does not close a newer one. Whether the answer quits is read when the timer
  // fires.
  const int shownNumber = exitAdsShown_;
  engine_.log().Write(LogLevel::Info, "Publisher SDK: exit ad shown");
  if (settings_.exitAdAnswerAfter) {
    Schedule(*settings_.exitAdAnswerAfter, [this, shownNumber] {
      if (exitAdShowing_ && exitAdsShown_ == shownNumber) CloseExitAd(settings_.exitAdQuits);
    });
  }
}

void PublisherSdk::CloseExitAd(bool quit) {
  if (!exitAdShowing_) return;
  exitAdShowing_ = false;
  engine_.log().Write(LogLevel::Info,
                      quit ? "Publisher SDK: exit ad: the player leaves the game" : "Publisher SDK: exit ad closed");
  if (quit) Application::Quit();
}

void PublisherSdk::Close() {
  if (!showing_) return;
  // showing_ is emptied before the callback goes out, so the state already reads as no ad up when
  // onDismissed is sent.
  std::string placement = std::exchange(showing_, std::nullopt).value();
  Invoke("onDismissed", {JavaValue(placement)});
}

void PublisherSdk::Invoke(const char* method, JavaArgs args) {
  if (!adListener_) {
    engine_.log().Write(LogLevel::Info, std::string("Publisher SDK: no ad listener for ") + method);
    return;
  }
  adListener_->Invoke(method, std::move(args));
}

void PublisherSdk::EndFrame() {
  if (shutDown_) return;
  // The small margin lets an answer fire this frame when rounding puts its due time a hair above
  // the current time.
  const double now = engine_.time().realtime + 1e-9;
  // Answers fire in order of their due time, then of their scheduling; one
  // may schedule another (a zero-delay close of a shown ad), which fires in
  // this pass when it is due.
  while (true) {
    // The search starts again on each turn because the answer just fired may have added entries.
    auto due = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (due == pending_.end() || due->due > now) break;
    // The function is moved out and its entry erased before the call: fire() may push to pending_,
    // which can reallocate the vector and invalidate due.
    std::function<void()> fire = std::move(due->fire);
    pending_.erase(due);
    fire();
  }
}

void PublisherSdk::Shutdown() {
  // The flag keeps EndFrame from firing anything scheduled after this point; clearing pending_
  // also releases the listeners its closures hold.
  shutDown_ = true;
  pending_.clear();
  adListener_.reset();
}

}  // namespace vt
