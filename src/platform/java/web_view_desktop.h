#pragma once
// The desktop stand-in for the web-view plug-in
// "com.brelko.webviewhandler.WebViewActivity": the more-games and exit web
// views (one at a time, with their address), toasts, the preloads and the
// share actions. The game's calls arrive as static calls; what the player
// does in a view comes back as a message to the receiver object, on the main
// thread at the start of the next frame:
//   ChooseLink(package)  a game chosen in the more-games view   -> "OpenLink"(package)
//   ConfirmExit()        exit confirmed in the exit view        -> "ExitApp"("")
//   Close()              the view closed by the player          -> "WebViewClosed"("")
// "hideWebView" from the game takes the view down without a message. The
// windowed run draws the shown view as an overlay whose buttons call these.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/java/java_bridge.h"

namespace vt {

struct WebViewSettings {
  // The game object the messages go to.
  std::string receiverObject = "WebViewController";
  // The games the more-games view offers, by store package.
  std::vector<std::string> moreGamesPackages = {"com.vantorra.citycars", "com.vantorra.skyhopper"};
};

class WebViewDesktop : public Subsystem {
 public:
  static constexpr const char* kClass = "com.brelko.webviewhandler.WebViewActivity";
  static constexpr const char* kOpenLink = "OpenLink";
  static constexpr const char* kExitApp = "ExitApp";
  static constexpr const char* kWebViewClosed = "WebViewClosed";

  enum class View { None, MoreGames, Exit };

  WebViewDesktop(Engine& engine, WebViewSettings settings);
  ~WebViewDesktop() override;

  // Adds the stand-in to `engine` (replacing an earlier one) and registers
  // its class with the engine's bridge, which is added when missing.
  static WebViewDesktop& Install(Engine& engine, WebViewSettings settings = {});
  static WebViewDesktop* Of(Engine& engine);

  WebViewSettings& settings() { return settings_; }

  View view() const { return view_; }
  // The address of the view shown.
  const std::string& address() const { return address_; }
  const std::string& preloadedExit() const { return preloadedExit_; }
  const std::string& preloadedMoreGames() const { return preloadedMoreGames_; }
  bool toastObjectSet() const { return toastObjSet_; }
  const std::vector<std::string>& toasts() const { return toasts_; }
  // "FBShare(link)" and "shareIt(value)", as the recorder writes their
  // arguments; the link of "FBShare" is also opened in the browser.
  const std::vector<std::string>& shares() const { return shares_; }

  // The player's actions in a shown view; each does nothing when no fitting view is up.
  void ChooseLink(const std::string& package);
  void ConfirmExit();
  void Close();

  void Shutdown() override;

 private:
  class PluginClass;
  std::optional<JavaValue> Call(std::string_view method, const JavaArgs& args);
  void Send(const char* method, const std::string& text);

  Engine& engine_;
  WebViewSettings settings_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  View view_ = View::None;
  std::string address_;
  std::string preloadedExit_;
  std::string preloadedMoreGames_;
  bool toastObjSet_ = false;
  std::vector<std::string> toasts_;
  std::vector<std::string> shares_;
};

}  // namespace vt
