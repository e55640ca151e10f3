#pragma once
// The game's side of the web-view plug-in "com.brelko.webviewhandler.WebViewActivity":
// the more-games and exit web views and toasts go out as static calls; the
// plug-in's messages (a link chosen, an exit confirmed, a web view closed)
// come back to this object's name on the main thread.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class WebViewController : public Component {
 public:
  static constexpr const char* kPluginClass = "com.brelko.webviewhandler.WebViewActivity";
  // The messages' method names.
  static constexpr const char* kOpenLink = "OpenLink";
  static constexpr const char* kExitApp = "ExitApp";
  static constexpr const char* kWebViewClosed = "WebViewClosed";

  static inline Ref<WebViewController> instance;

  bool showWebView = false;   // the more-games web view is shown
  bool showExitView = false;  // the exit web view is shown

  void ShowMoreGames();
  // A toast needs no web view, so any scene can show one.
  static void ShowToastMsg(const std::string& msg);
  // Preloads the exit and more-games web views.
  void LoadDummyUrls();
  // The back key while the exit address is set: hides a shown view, else shows the exit view.
  void BackPressedAction();
  // Messages from the plug-in.
  void OpenLink(const std::string& package);
  void ExitApp(const std::string& text);
  void WebViewClosed(const std::string& text);

  void Awake() override;
  // Tells the plug-in where toasts and messages go.
  void Start() override;
  void OnDestroy() override;
};

}  // namespace vt
