/*
 * Remembers what the game asks of its web views and reports what the player does in them. Game
 * calls come from the bridge through the plug-in class into one dispatcher, which updates the
 * stored view, address, toasts, preloads and shares. Player actions go the other way: each checks
 * which view is up, then sends a message to the receiver object. A single view value drives both
 * directions, so showing one view replaces the other.
 */
#include "platform/java/web_view_desktop.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/net/network.h"

namespace vt {
namespace {

bool OneText(const JavaArgs& args) {
  return args.size() == 1 && (args[0].type() == JavaType::String || args[0].type() == JavaType::None);
}

}  // namespace

// The bridge shares ownership of this object, so it can outlast the web view. The weak token
// expires with the WebViewDesktop, and later calls then give nullopt instead of following a
// dangling pointer.
class WebViewDesktop::PluginClass : public JavaPlugin {
 public:
  explicit PluginClass(WebViewDesktop& web) : web_(&web), alive_(web.alive_) {}
  std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) override {
    if (alive_.expired()) return std::nullopt;
    return web_->Call(method, args);
  }

 private:
  WebViewDesktop* web_;
  std::weak_ptr<int> alive_;
};

WebViewDesktop::WebViewDesktop(Engine& engine, WebViewSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

WebViewDesktop::~WebViewDesktop() = default;

WebViewDesktop& WebViewDesktop::Install(Engine& engine, WebViewSettings settings) {
  JavaBridge* bridge = engine.Get<JavaBridge>();
  // The bridge has to exist before the class can be registered with it below.
  if (!bridge) bridge = &engine.AddSubsystem<JavaBridge>(engine);
  WebViewDesktop& web = engine.AddSubsystem<WebViewDesktop>(engine, std::move(settings));
  bridge->RegisterPlugin(kClass, std::make_shared<PluginClass>(web));
  return web;
}

WebViewDesktop* WebViewDesktop::Of(Engine& engine) { return engine.Get<WebViewDesktop>(); }

std::optional<JavaValue> WebViewDesktop::Call(std::string_view method, const JavaArgs& args) {
  // Reads args[0], so callers must have checked OneText first.
  auto show = [&](View v) {
    view_ = v;
    address_ = args[0].AsString();
    engine_.log().Write(LogLevel::Info,
                        std::string("web view: ") + (v == View::Exit ? "exit" : "more-games") + " view shown");
    return JavaValue();
  };
  if (method == "showMoreGamesView" && OneText(args)) return show(View::MoreGames);
  if (method == "showExitView" && OneText(args)) return show(View::Exit);
  if (method == "hideWebView" && args.empty()) {
    // The address is left as it was, so address() still gives the last one shown.
    view_ = View::None;
    return JavaValue();
  }
  if (method == "ShowToastMessage" && OneText(args)) {
    toasts_.push_back(args[0].AsString());
    return JavaValue();
  }
  if (method == "LoadDummyExitView" && OneText(args)) {
    // A preload is just remembered; the current view does not change.
    preloadedExit_ = args[0].AsString();
    return JavaValue();
  }
  if (method == "LoadDummyMoreGamesView" && OneText(args)) {
    preloadedMoreGames_ = args[0].AsString();
    return JavaValue();
  }
  if (method == "SetToastObj" && args.empty()) {
    toastObjSet_ = true;
    return JavaValue();
  }
  if ((method == "FBShare" || method == "shareIt") && args.size() == 1) {
    // Any single argument is recorded, but the browser opens just for FBShare with a text
    // argument; shareIt ends at the record and the log line.
    shares_.push_back(std::string(method) + JavaArgsToString(args));
    engine_.log().Write(LogLevel::Info, "web view: " + std::string(method) + " handed to the share flow");
    // A desktop's share flow is the shared page in the browser, through the
    // engine's safe opener (which refuses anything but a web address).
    if (method == "FBShare" && OneText(args)) Network::Of(engine_).OpenURL(args[0].AsString());
    return JavaValue();
  }
  return std::nullopt;
}

void WebViewDesktop::Send(const char* method, const std::string& text) {
  // Without a bridge the message is dropped silently.
  if (JavaBridge* bridge = engine_.Get<JavaBridge>())
    bridge->messenger()->SendMessage(settings_.receiverObject, method, text);
}

void WebViewDesktop::ChooseLink(const std::string& package) {
  // Choosing a game leaves the view up, so several links can be chosen in a row.
  if (view_ != View::MoreGames) return;
  Send(kOpenLink, package);
}

void WebViewDesktop::ConfirmExit() {
  if (view_ != View::Exit) return;
  // Cleared before sending, so a second confirmation finds no exit view and sends nothing.
  view_ = View::None;
  Send(kExitApp, "");
}

void WebViewDesktop::Close() {
  if (view_ == View::None) return;
  view_ = View::None;
  Send(kWebViewClosed, "");
}

// Takes the view down without telling the game, unlike Close().
void WebViewDesktop::Shutdown() { view_ = View::None; }

}  // namespace vt
