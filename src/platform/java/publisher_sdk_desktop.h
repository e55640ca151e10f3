#pragma once
// The desktop stand-in for the publisher SDK's Java classes "b.a.App" (start,
// pause, resume) and "b.a.AdConfig" (interstitials by placement, the exit
// ad, the more-apps list, banners), scripted by PublisherSdkSettings.
//
//   auto& sdk = PublisherSdk::Install(engine, settings);  // at start-up, or in a test
//   ... the game calls JavaClass("b.a.AdConfig").CallStatic("loadAds", "win_game", activity) ...
//   sdk.shown();  // {"win_game"}
//
// What callers rely on: one onFinish per start, sent to the start's
// "b.a.RequestListener"; one onLoaded or onError per load (unless scripted
// silent), sent to the "b.a.AdsListener" set last; a show with no ad loaded
// for its placement does nothing and is not counted. Every answer comes
// through the listener proxy, so it reaches the game on the main thread at
// the start of a frame, never inside the call that asked for it.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_settings.h"

namespace vt {

class PublisherSdk : public Subsystem {
 public:
  static constexpr const char* kAppClass = "b.a.App";
  static constexpr const char* kAdConfigClass = "b.a.AdConfig";

  PublisherSdk(Engine& engine, PublisherSdkSettings settings);
  ~PublisherSdk() override;

  // Adds the stand-in to `engine` (replacing an earlier one) and registers
  // its two classes with the engine's bridge, which is added when missing.
  // Call it outside the frame's subsystem hooks.
  static PublisherSdk& Install(Engine& engine, PublisherSdkSettings settings = {});
  // The engine's stand-in, or null.
  static PublisherSdk* Of(Engine& engine);

  // Read when a call arrives; change them freely on the main thread.
  PublisherSdkSettings& settings() { return settings_; }

  // onFinish has been sent.
  bool started() const { return started_; }
  bool paused() const { return paused_; }
  bool isLoaded(const std::string& placement) const { return loaded_.count(placement) > 0; }

  // The interstitial on screen, if any; Close takes it down and sends
  // onDismissed(placement). Nothing happens when none is up.
  const std::optional<std::string>& showing() const { return showing_; }
  void Close();

  // The exit ad on screen; CloseExitAd takes it down, and with `quit` ends
  // the application as the phone's SDK does.
  bool exitAdShowing() const { return exitAdShowing_; }
  void CloseExitAd(bool quit);

  // Placements of the interstitials shown, in order; exit ads shown.
  const std::vector<std::string>& shown() const { return shown_; }
  int exitAdsShown() const { return exitAdsShown_; }

  bool bannerVisible() const { return bannerVisible_; }
  int bannerPosition() const { return bannerPosition_; }

  // Sends the answers that are due by the engine's real time.
  void EndFrame() override;
  // Drops every answer not yet sent.
  void Shutdown() override;

 private:
  class AppClass;
  class AdConfigClass;
  struct Pending {
    double due;
    long long seq;
    std::function<void()> fire;
  };

  void Schedule(float delay, std::function<void()> fire);
  // Calls from the two classes; each gives nullopt for arguments that fit
  // no signature of the method, as a Java lookup would.
  std::optional<JavaValue> Init(const JavaArgs& args);
  std::optional<JavaValue> Load(const std::string& placement, bool showWhenLoaded);
  std::optional<JavaValue> Show(const std::string& placement);
  JavaValue MoreApps();
  void AnswerLoad(const std::string& placement, bool showWhenLoaded);
  void ShowExitAd();
  void Invoke(const char* method, JavaArgs args);

  Engine& engine_;
  PublisherSdkSettings settings_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<Pending> pending_;
  long long nextSeq_ = 0;
  std::shared_ptr<JavaProxy> adListener_;
  std::set<std::string, std::less<>> loaded_;
  std::optional<std::string> showing_;
  long long showingSeq_ = 0;
  std::vector<std::string> shown_;
  int exitAdsShown_ = 0;
  bool exitAdShowing_ = false;
  bool started_ = false;
  bool paused_ = false;
  bool bannerVisible_ = false;
  int bannerPosition_ = 0;
  bool shutDown_ = false;
};

}  // namespace vt
