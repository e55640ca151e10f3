/*
 * Carries a callback from whichever thread raises it to the handler stored under its method name.
 * The constructor takes the messenger of the current bridge, Invoke posts a closure through it,
 * and OnInvoke does the lookup by exact name.
 */
#include "platform/java/java_proxy.h"

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"

namespace vt {

JavaProxy::JavaProxy(std::string interfaceName) : interface_(std::move(interfaceName)) {
  if (JavaBridge* b = JavaBridge::Current()) messenger_ = b->messenger();
}

JavaProxy& JavaProxy::On(std::string method, Handler handler) {
  handlers_[std::move(method)] = std::move(handler);
  return *this;
}

JavaProxy& JavaProxy::BindTo(const Object& owner) {
  // A weak_ptr that was never set and one whose owner has died both lock to null; bound_ tells
  // them apart.
  owner_ = owner.weak_from_this();
  bound_ = true;
  return *this;
}

void JavaProxy::Invoke(std::string method, JavaArgs args) {
  std::shared_ptr<JavaProxy> self = weak_from_this().lock();
  if (!messenger_ || !self) return;  // no engine, or not owned by a shared_ptr: nobody to tell
  // The closure holds a strong reference, so the proxy lives at least until the closure is
  // destroyed.
  messenger_->Post([self, method = std::move(method), args = std::move(args)](JavaBridge& bridge) {
    bridge.DeliverCallback(*self, method, args);
  });
}

void JavaProxy::OnInvoke(const std::string& method, const JavaArgs& args) {
  auto it = handlers_.find(method);
  if (it == handlers_.end()) {
    Debug::LogWarning("Java: no handler, ignored: " + interface_ + "." + method + JavaArgsToString(args));
    return;
  }
  Handler handler = it->second;  // a copy: the handler may replace handlers
  handler(args);
}

}  // namespace vt
