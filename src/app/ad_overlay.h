#pragma once
// The desktop stand-ins made visible in a windowed run: an interstitial on
// screen (PublisherSdk::showing) is a full-screen panel marked as an
// advertisement, with its placement name and a close button that calls
// PublisherSdk::Close; a rewarded video (VideoAdNetwork::showing) is a panel
// with the seconds left and a skip button that calls VideoAdNetwork::Skip.
// Both sit on their own canvas above every page and block the game behind them.
// The exit ad (PublisherSdk::exitAdShowing) is a panel with a quit and a
// stay button; a web view of the web-view stand-in (WebViewDesktop::view)
// is a panel with its address, the more-games view's games and the exit
// view's exit button, and a close button.
// A toast (the web-view plug-in's "ShowToastMessage", as the bridge records
// it) shows its text at the bottom for 2 s, one after another, without
// taking presses.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace vt {
class GameObject;
class Text;
}  // namespace vt

namespace vt::app {

class AdOverlay final : public Component {
 public:
  // Over everything the game draws.
  static constexpr int kSortingOrder = 1000;
  static constexpr const char* kToastClass = "com.brelko.webviewhandler.WebViewActivity";
  static constexpr const char* kToastMethod = "ShowToastMessage";
  static constexpr double kToastSeconds = 2;

  // Creates the overlay's canvas (kept across scene loads) with both panels hidden.
  static AdOverlay* Create();
  // The stand-ins' ads wait for the player to close them on the overlay, as
  // in a window (a replay of a windowed race plays them so too): the overlay.
  static AdOverlay* CreateForPlayer(Engine& engine);

  Ref<GameObject> interstitial;  // "AdOverlay/Interstitial"
  Ref<Text> placement;
  Ref<GameObject> video;  // "AdOverlay/Video"
  Ref<Text> countdown;
  Ref<GameObject> toast;  // "AdOverlay/Toast"
  Ref<Text> toastText;
  Ref<GameObject> exitAd;   // "AdOverlay/ExitAd"
  Ref<GameObject> webView;  // "AdOverlay/WebView"
  Ref<Text> webAddress;
  Ref<GameObject> webExit;       // the exit view's button
  Ref<GameObject> webMoreGames;  // the more-games view's buttons

  void Update() override;
  // A toast of the game's own (a notice about the saved progress), shown for `seconds`.
  void Notify(std::string text, double seconds = 6);

 private:
  void UpdateToasts();
  void UpdateWebView();
  // Which view the web-view panel was last dressed for.
  int dressedView_ = -1;
  size_t seenCalls_ = 0;
  std::deque<std::pair<std::string, double>> toasts_;  // text, seconds
  double toastUntil_ = -1;
};

}  // namespace vt::app
