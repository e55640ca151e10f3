/*
 * Shows the plug-in's more-games and exit web views and its toasts through static Java calls, and
 * acts on the messages that come back. Awake publishes the instance and registers one receiver,
 * which picks a handler by method name. Two flags remember which view was asked for: showing a
 * view sets its flag, and a back press or the closed message clears it. Both links are read from
 * the ad manager at each use.
 */
#include "menu/web_view_controller.h"

#include <algorithm>
#include <cctype>

#include "ads/ad_manager.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/net.h"

namespace vt {
namespace {

JavaClass Plugin() { return JavaClass(WebViewController::kPluginClass); }

std::string MgLink() {
  AdManager* ads = AdManager::instance.get();
  return ads ? ads->MgLink : std::string();
}

std::string ExitLink() {
  AdManager* ads = AdManager::instance.get();
  return ads ? ads->ExitLink : std::string();
}

}  // namespace

void WebViewController::Awake() {
  instance = this;
  if (JavaBridge* bridge = JavaBridge::Current())
    bridge->SetMessageReceiver(
        gameObject()->name(), *this,
        [self = Ref<WebViewController>(this)](const std::string& method, const std::string& text) {
          WebViewController* c = self.get();
          if (!c) return;
          if (method == kOpenLink)
            c->OpenLink(text);
          else if (method == kExitApp)
            c->ExitApp(text);
          else if (method == kWebViewClosed)
            c->WebViewClosed(text);
        });
}

void WebViewController::OnDestroy() {
  // A newer controller may have taken the slot in its own Awake, so only the current holder clears
  // it.
  if (instance.get() == this) instance.reset();
}

void WebViewController::Start() { Plugin().CallStatic("SetToastObj"); }

void WebViewController::ShowMoreGames() {
  showWebView = true;
  Plugin().CallStatic("showMoreGamesView", MgLink());
}

void WebViewController::ShowToastMsg(const std::string& msg) { Plugin().CallStatic("ShowToastMessage", msg); }

void WebViewController::LoadDummyUrls() {
  Plugin().CallStatic("LoadDummyExitView", ExitLink());
  Plugin().CallStatic("LoadDummyMoreGamesView", MgLink());
}

void WebViewController::BackPressedAction() {
  if (showWebView) {
    Plugin().CallStatic("hideWebView");
    showWebView = false;
  } else if (showExitView) {
    Plugin().CallStatic("hideWebView");
    showExitView = false;
  } else {
    Plugin().CallStatic("showExitView", ExitLink());
    showExitView = true;
  }
}

// all_of is true for an empty range, so emptiness is tested separately. A character such as '&'
// would add a parameter to the address, so "a.b&c=d" is refused.
void WebViewController::OpenLink(const std::string& package) {
  // The name comes from a web page: only a package name's characters go into the address.
  const bool valid = !package.empty() && std::all_of(package.begin(), package.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
  });
  if (!valid) {
    Debug::LogWarning("web view: a link to \"" + package.substr(0, 80) + "\" is not a package name; not opened");
    return;
  }
  Net::OpenURL("market://details?id=" + package);
}

void WebViewController::ExitApp(const std::string&) { Application::Quit(); }

// The text is not read to learn which view closed, so both flags drop and the next back press
// shows the exit view.
void WebViewController::WebViewClosed(const std::string&) {
  showWebView = false;
  showExitView = false;
}

}  // namespace vt
