/*
 * Routes the game's Java calls by class name to registered plug-ins and brings work from other
 * threads back to the main one. A call goes from JavaClass through the current bridge into Answer,
 * which records it, runs the plug-in or object, and turns a missing member into a log line and an
 * empty value. The way back starts at JavaMessenger, which posts to the engine; DeliverCallback
 * and DeliverMessage then drop what is meant for an owner that is gone. The activity, context and
 * intent handles hold no data and read the package name and extras from the current bridge.
 */
#include "platform/java/java_bridge.h"

#include "platform/core/log.h"

namespace vt {
namespace {

// The activity's application context. Instance methods answer from the
// current bridge, so a handle the game keeps across engines stays safe.
class ContextInstance : public JavaInstance {
 public:
  std::string ClassName() const override { return JavaBridge::kContextClass; }
  JavaType Kind() const override { return JavaType::AppContext; }
  std::optional<JavaValue> Call(std::string_view method, const JavaArgs& /*args*/) override {
    if (method == "getPackageName") return JavaValue(JavaBridge::Current()->packageName());
    return std::nullopt;
  }
};

// The intent that launched the activity: its string extras.
class IntentInstance : public JavaInstance {
 public:
  std::string ClassName() const override { return JavaBridge::kIntentClass; }
  // Each method takes exactly one string, so any other argument list counts as a missing method.
  // An absent extra is still an answer: getStringExtra gives an empty JavaValue rather than
  // nullopt, so nothing is logged. removeExtra edits the bridge's own map, so the extra is gone
  // for other intent handles too.
  std::optional<JavaValue> Call(std::string_view method, const JavaArgs& args) override {
    if (args.size() != 1 || args[0].type() != JavaType::String) return std::nullopt;
    auto& extras = JavaBridge::Current()->intentExtras();
    auto it = extras.find(args[0].AsString());
    if (method == "hasExtra") return JavaValue(it != extras.end());
    if (method == "getStringExtra") return it != extras.end() ? JavaValue(it->second) : JavaValue();
    if (method == "removeExtra") {
      if (it != extras.end()) extras.erase(it);
      return JavaValue();
    }
    return std::nullopt;
  }
};

class ActivityInstance : public JavaInstance {
 public:
  std::string ClassName() const override { return JavaBridge::kActivityClass; }
  JavaType Kind() const override { return JavaType::Activity; }
  std::optional<JavaValue> Call(std::string_view method, const JavaArgs& /*args*/) override {
    if (method == "getApplicationContext") return JavaValue(JavaObject(std::make_shared<ContextInstance>()));
    if (method == "getPackageName") return JavaValue(JavaBridge::Current()->packageName());
    if (method == "getIntent") return JavaValue(JavaObject(std::make_shared<IntentInstance>()));
    return std::nullopt;
  }
};

// The engine's player class: its one static field is the activity.
class PlayerClass : public JavaPlugin {
 public:
  explicit PlayerClass(JavaObject activity) : activity_(std::move(activity)) {}
  // There are no static methods, so a call to one ends as not found in Answer.
  std::optional<JavaValue> CallStatic(std::string_view, const JavaArgs&) override { return std::nullopt; }
  std::optional<JavaValue> GetStatic(std::string_view field) override {
    if (field == "currentActivity") return JavaValue(activity_);
    return std::nullopt;
  }

 private:
  JavaObject activity_;
};

// For a field read, `method` carries the field's name and `args` is empty.
JavaCall MakeCall(JavaCallKind kind, std::string_view className, std::string_view method, JavaArgs args) {
  JavaCall call;
  call.kind = kind;
  call.className = std::string(className);
  call.method = std::string(method);
  call.args = std::move(args);
  return call;
}

// An object marked for destruction counts as gone even while something still holds it.
bool Alive(const std::weak_ptr<const Object>& owner) {
  auto o = owner.lock();
  return o && !o->destroyPending();
}

}  // namespace

// --- recorder ---

std::string JavaCall::ToString() const {
  switch (kind) {
    case JavaCallKind::Static:
      return className + "." + method + JavaArgsToString(args);
    case JavaCallKind::Instance:
      return className + "#" + method + JavaArgsToString(args);
    case JavaCallKind::Field:
      return className + "." + method;
  }
  return {};
}

std::string JavaCallback::ToString() const { return target + "." + method + JavaArgsToString(args); }

// Returns copies, so the result outlasts Clear. Field reads are found by passing the field's name
// as `method`.
std::vector<JavaCall> JavaRecorder::CallsTo(std::string_view className, std::string_view method) const {
  std::vector<JavaCall> out;
  for (const auto& c : calls_)
    if (c.className == className && c.method == method) out.push_back(c);
  return out;
}

std::vector<std::string> JavaRecorder::CallLines() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.ToString());
  return out;
}

std::vector<std::string> JavaRecorder::CallbackLines() const {
  std::vector<std::string> out;
  for (const auto& c : callbacks_) out.push_back(c.ToString());
  return out;
}

void JavaRecorder::Clear() {
  calls_.clear();
  callbacks_.clear();
}

// --- messenger ---

void JavaMessenger::Post(std::function<void(JavaBridge&)> fn) {
  // Held while posting, so Close cannot finish (and the engine cannot go)
  // between the check and the post.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!bridge_) return;
  // The job holds the messenger through `self`, so the messenger can outlive the bridge. It looks
  // at bridge_ again when it runs, since Close may have come after the post.
  engine_->PostToMainThread([self = shared_from_this(), fn = std::move(fn)] {
    JavaBridge* bridge;
    {
      // Locked only to copy the pointer: `fn` may post more work, and Post takes this same
      // non-recursive mutex.
      std::lock_guard<std::mutex> inner(self->mutex_);
      bridge = self->bridge_;
    }
    if (bridge) fn(*bridge);
  });
}

// The strings move into the job because it runs later, when the caller's own may no longer exist.
void JavaMessenger::SendMessage(std::string objectName, std::string method, std::string text) {
  Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)](JavaBridge& b) {
    b.DeliverMessage(objectName, method, text);
  });
}

bool JavaMessenger::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bridge_ != nullptr;
}

// Waits for a Post under way on another thread, then makes later ones return early. A second call
// changes nothing, so both Shutdown and the destructor can make it.
void JavaMessenger::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  bridge_ = nullptr;
  engine_ = nullptr;
}

// --- bridge ---

JavaBridge::JavaBridge(Engine& engine)
    : engine_(engine), messenger_(new JavaMessenger(*this, engine)), activity_(std::make_shared<ActivityInstance>()) {
  // Registered like other plug-ins, so reading "currentActivity" takes the ordinary GetStatic
  // path.
  plugins_[kPlayerClass] = std::make_shared<PlayerClass>(activity_);
}

JavaBridge::~JavaBridge() { messenger_->Close(); }

JavaBridge* JavaBridge::Current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* b = e->Get<JavaBridge>()) return b;
  return &e->AddSubsystem<JavaBridge>(*e);
}

void JavaBridge::Shutdown() { messenger_->Close(); }

void JavaBridge::RegisterPlugin(std::string className, std::shared_ptr<JavaPlugin> plugin) {
  plugins_[std::move(className)] = std::move(plugin);
}

JavaPlugin* JavaBridge::plugin(std::string_view className) const {
  auto it = plugins_.find(className);
  return it == plugins_.end() ? nullptr : it->second.get();
}

// Records `call` before answering, so calls a plug-in makes while answering
// come after it. `answer` gives nullopt when the class lacks the member.
template <class F>
JavaValue JavaBridge::Answer(JavaCall call, F&& answer) {
  // An index, not a reference, because calls made while answering grow calls_ and may move its
  // elements. If the first call's answer makes another call, the first keeps index 0 and the other
  // gets 1.
  const size_t index = recorder_.calls_.size();
  // The log names the member only: arguments may carry the SDK's keys.
  const std::string what =
      call.className + (call.kind == JavaCallKind::Instance ? "#" : ".") + call.method +
      (call.kind == JavaCallKind::Field ? "" : "(" + std::to_string(call.args.size()) + " arguments)");
  // `what` has to be built before this line, which moves the call away.
  recorder_.calls_.push_back(std::move(call));
  std::optional<JavaValue> result;
  try {
    result = answer();
  } catch (const std::exception& e) {
    // The record keeps the message with `answered` still false, and the bare throw passes the
    // exception on with its own type.
    recorder_.calls_[index].error = e.what();
    throw;
  }
  // nullopt means the class or member is missing. A method without a result gives an empty
  // JavaValue instead and counts as answered.
  if (!result) {
    engine_.log().Write(LogLevel::Warning, "Java: not found, skipped: " + what);
    return {};
  }
  recorder_.calls_[index].answered = true;
  return *result;
}

JavaValue JavaBridge::CallStatic(std::string_view className, std::string_view method, JavaArgs args) {
  JavaPlugin* p = plugin(className);
  // The record gets a copy of `args`; the plug-in is handed the original below.
  JavaCall call = MakeCall(JavaCallKind::Static, className, method, args);
  return Answer(std::move(call), [&]() -> std::optional<JavaValue> {
    // Checked inside the answer, so that a call to an unknown class is still recorded and logged.
    if (!p) return std::nullopt;
    return p->CallStatic(method, args);
  });
}

JavaValue JavaBridge::GetStatic(std::string_view className, std::string_view field) {
  JavaPlugin* p = plugin(className);
  JavaCall call = MakeCall(JavaCallKind::Field, className, field, {});
  return Answer(std::move(call), [&]() -> std::optional<JavaValue> {
    if (!p) return std::nullopt;
    return p->GetStatic(field);
  });
}

JavaValue JavaBridge::CallInstance(const JavaObject& obj, std::string_view method, JavaArgs args) {
  // A null object goes on record under the class name "null": getPackageName on it logs
  // null#getPackageName(0 arguments) and gives an empty value.
  JavaCall call = MakeCall(JavaCallKind::Instance, obj.isNull() ? std::string("null") : obj.className(), method, args);
  return Answer(std::move(call), [&]() -> std::optional<JavaValue> {
    if (obj.isNull()) return std::nullopt;
    return obj.instance()->Call(method, args);
  });
}

// Holds the owner weakly, so a registration doesn't keep it alive. The owner must be managed by a
// shared_ptr, or the weak pointer is empty and its messages are dropped. Registering a name again
// replaces the earlier receiver.
void JavaBridge::SetMessageReceiver(std::string objectName, const Object& owner, MessageHandler handler) {
  receivers_[std::move(objectName)] = Receiver{owner.weak_from_this(), std::move(handler)};
}

void JavaBridge::DeliverCallback(JavaProxy& proxy, const std::string& method, const JavaArgs& args) {
  if (proxy.bound_ && !Alive(proxy.owner_)) return;  // its owner is gone with its scene
  // Recorded before the proxy runs, so a callback whose handler throws is still listed; one
  // dropped above is not.
  recorder_.callbacks_.push_back({proxy.interfaceName(), method, args, false});
  proxy.OnInvoke(method, args);
}

void JavaBridge::DeliverMessage(const std::string& objectName, const std::string& method, const std::string& text) {
  auto it = receivers_.find(objectName);
  if (it == receivers_.end() || !Alive(it->second.owner)) {
    // A receiver whose owner is gone is removed by the first message that finds it so. Unknown
    // names get here too and have nothing to erase.
    if (it != receivers_.end()) receivers_.erase(it);
    engine_.log().Write(LogLevel::Warning, "Java: message to a missing object, dropped: " + objectName + "." + method);
    return;
  }
  recorder_.callbacks_.push_back({objectName, method, {JavaValue(text)}, true});
  MessageHandler handler = it->second.handler;  // a copy: the handler may replace receivers
  handler(method, text);
}

// --- facades ---

JavaValue JavaClass::CallArgs(std::string_view method, JavaArgs args) const {
  JavaBridge* b = JavaBridge::Current();
  return b ? b->CallStatic(name_, method, std::move(args)) : JavaValue();
}

JavaValue JavaClass::Field(std::string_view field) const {
  JavaBridge* b = JavaBridge::Current();
  return b ? b->GetStatic(name_, field) : JavaValue();
}

namespace java_detail {

JavaValue CallInstance(const JavaObject& obj, std::string_view method, JavaArgs args) {
  JavaBridge* b = JavaBridge::Current();
  return b ? b->CallInstance(obj, method, std::move(args)) : JavaValue();
}

// Logs the type names but not the value itself.
void LogTypeMismatch(std::string_view what, const JavaValue& got, const char* expected) {
  Debug::LogWarning("Java: result of " + std::string(what) + " is " + JavaTypeName(got.type()) + ", not " + expected +
                    "; using the default");
}

}  // namespace java_detail
}  // namespace vt
