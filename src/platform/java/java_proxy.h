#pragma once
// The game's side of a Java listener interface ("b.a.RequestListener",
// "b.a.AdsListener"): made with the interface name and a handler per method,
// passed to Java as a call argument, called back by a plug-in with Invoke.
//
//   auto listener = std::make_shared<JavaProxy>("b.a.RequestListener");
//   listener->On("onFinish", [](const JavaArgs& a) { ... a[0].AsInt(), a[1].AsString() ... });
//   JavaClass("b.a.App").CallStatic("init", 183, activity, s1, s2, s3, listener);
//
// Invoke may come from any thread; the handler runs on the main thread of the
// engine that was current when the proxy was made, at the start of the next
// frame, and never once that engine is gone. A game class may also derive
// from JavaProxy and override OnInvoke.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/ref.h"
#include "platform/java/java_value.h"

namespace vt {

class JavaMessenger;

class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
 public:
  using Handler = std::function<void(const JavaArgs&)>;
  // Main thread. Must be owned by a std::shared_ptr to be invoked.
  explicit JavaProxy(std::string interfaceName);
  virtual ~JavaProxy() = default;
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  const std::string& interfaceName() const { return interface_; }
  // Main thread, before the proxy is handed to Java.
  JavaProxy& On(std::string method, Handler handler);
  // Callbacks that arrive once `owner` is destroyed are dropped.
  JavaProxy& BindTo(const Object& owner);

  // Any thread: queues the callback `method(args)` for the main thread.
  void Invoke(std::string method, JavaArgs args = {});

 protected:
  // Main thread. By default runs the handler set with On; a method without
  // one is logged and ignored.
  virtual void OnInvoke(const std::string& method, const JavaArgs& args);

 private:
  friend class JavaBridge;
  std::string interface_;
  std::map<std::string, Handler, std::less<>> handlers_;
  std::shared_ptr<JavaMessenger> messenger_;
  std::weak_ptr<const Object> owner_;
  bool bound_ = false;
};

}  // namespace vt
