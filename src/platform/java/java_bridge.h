#pragma once
// The bridge to the phone's Java classes. The game calls Java classes by name
// with static calls; the bridge routes each call by class name to a desktop
// plug-in of our own, records it, and hands the plug-ins' callbacks and
// messages back to the main thread.
//
//   JavaObject activity = JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity");
//   JavaClass("b.a.AdConfig").CallStatic("loadAds", "start_app", activity);
//   bool loaded = JavaClass("b.a.AdConfig").CallStatic<bool>("isExitAdLoaded");
//
// Failures: a call to a class without a plug-in, or to a method or field the
// plug-in lacks, writes a log line and gives none, so the game's step goes on
// as it does when a phone lacks the plug-in. An exception a plug-in throws (a
// Java exception, e.g. a failed SDK start) reaches the caller; the engine
// ends the calling step if the game does not catch it.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/java/java_proxy.h"
#include "platform/java/java_value.h"

namespace vt {

// An exception thrown on the Java side of a call.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A desktop stand-in for one Java class. Runs on the main thread; callbacks
// from its own threads go through JavaProxy::Invoke or its messenger.
class JavaPlugin {
 public:
  virtual ~JavaPlugin() = default;
  // A static method; nullopt when the class has no such method.
  virtual std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) = 0;
  // A static field; nullopt when the class has no such field.
  virtual std::optional<JavaValue> GetStatic(std::string_view /*field*/) { return std::nullopt; }
};

enum class JavaCallKind { Static, Instance, Field };

// One call the game made, in the order made.
struct JavaCall {
  JavaCallKind kind = JavaCallKind::Static;
  std::string className;
  std::string method;  // or the field
  JavaArgs args;
  bool answered = false;  // a plug-in or object had the class and method
  std::string error;      // what a plug-in threw
  // "b.a.App.init(183, <activity>, ...)", "android.app.Activity#getPackageName()",
  // "a.b.C.field"
  std::string ToString() const;
};

// One callback or message delivered to the game, in the order delivered.
struct JavaCallback {
  std::string target;  // the proxy's interface, or the game object a message went to
  std::string method;
  JavaArgs args;  // a message's one string
  bool isMessage = false;
  // "b.a.RequestListener.onFinish(0, "ok")"
  std::string ToString() const;
};

// What crossed the bridge, for tests.
class JavaRecorder {
 public:
  const std::vector<JavaCall>& calls() const { return calls_; }
  const std::vector<JavaCallback>& callbacks() const { return callbacks_; }
  std::vector<JavaCall> CallsTo(std::string_view className, std::string_view method) const;
  std::vector<std::string> CallLines() const;
  std::vector<std::string> CallbackLines() const;
  void Clear();

 private:
  friend class JavaBridge;
  std::vector<JavaCall> calls_;
  std::vector<JavaCallback> callbacks_;
};

class JavaBridge;

// The way back from Java to the game, safe from any thread: work posted here
// runs on the main thread of the bridge's engine at the start of the next
// frame, and is dropped once the bridge has shut down.
class JavaMessenger : public std::enable_shared_from_this<JavaMessenger> {
 public:
  void Post(std::function<void(JavaBridge&)> fn);
  // A message to the game object `objectName`, received by the handler set
  // with JavaBridge::SetMessageReceiver.
  void SendMessage(std::string objectName, std::string method, std::string text);
  bool isOpen() const;

 private:
  friend class JavaBridge;
  JavaMessenger(JavaBridge& bridge, Engine& engine) : bridge_(&bridge), engine_(&engine) {}
  void Close();
  mutable std::mutex mutex_;
  JavaBridge* bridge_;
  Engine* engine_;
};

class JavaBridge : public Subsystem {
 public:
  // The engine's player class; its static field "currentActivity" is the activity.
  static constexpr const char* kPlayerClass = "com.vantorra.engine.GamePlayer";
  static constexpr const char* kActivityClass = "android.app.Activity";
  static constexpr const char* kContextClass = "android.content.Context";
  static constexpr const char* kIntentClass = "android.content.Intent";

  explicit JavaBridge(Engine& engine);
  ~JavaBridge() override;

  // The bridge of the current engine, added on first use (null without an
  // engine). The program adds it at start-up with its plug-ins: adding a
  // subsystem from inside a subsystem hook is not safe.
  static JavaBridge* Current();

  // Replaces any plug-in of that class.
  void RegisterPlugin(std::string className, std::shared_ptr<JavaPlugin> plugin);
  JavaPlugin* plugin(std::string_view className) const;

  // The current activity; "getApplicationContext" gives a new context handle
  // each time, "getPackageName" the package name.
  JavaObject activity() const { return activity_; }
  void SetPackageName(std::string name) { packageName_ = std::move(name); }
  const std::string& packageName() const { return packageName_; }
  // The string extras of the intent that launched the activity
  // ("getIntent" gives a handle on them: "getStringExtra", "hasExtra", "removeExtra").
  std::map<std::string, std::string, std::less<>>& intentExtras() { return intentExtras_; }

  // Main thread. See the failure rules above.
  JavaValue CallStatic(std::string_view className, std::string_view method, JavaArgs args);
  JavaValue GetStatic(std::string_view className, std::string_view field);
  JavaValue CallInstance(const JavaObject& obj, std::string_view method, JavaArgs args);

  // Messages to the game object `objectName` go to `handler(method, text)`
  // while `owner` lives; a message to no live receiver is logged and dropped.
  using MessageHandler = std::function<void(const std::string& method, const std::string& text)>;
  void SetMessageReceiver(std::string objectName, const Object& owner, MessageHandler handler);

  const std::shared_ptr<JavaMessenger>& messenger() const { return messenger_; }
  JavaRecorder& recorder() { return recorder_; }
  Engine& engine() { return engine_; }

  void Shutdown() override;

 private:
  friend class JavaMessenger;
  friend class JavaProxy;
  struct Receiver {
    std::weak_ptr<const Object> owner;
    MessageHandler handler;
  };
  // Main thread, from the messenger.
  void DeliverCallback(JavaProxy& proxy, const std::string& method, const JavaArgs& args);
  void DeliverMessage(const std::string& objectName, const std::string& method, const std::string& text);
  template <class F>
  JavaValue Answer(JavaCall call, F&& answer);

  Engine& engine_;
  std::map<std::string, std::shared_ptr<JavaPlugin>, std::less<>> plugins_;
  std::map<std::string, Receiver, std::less<>> receivers_;
  std::shared_ptr<JavaMessenger> messenger_;
  JavaObject activity_;
  std::string packageName_ = "com.vantorra.busracing";
  std::map<std::string, std::string, std::less<>> intentExtras_;
  JavaRecorder recorder_;
};

// The game's handle to a Java class, over the current engine's bridge.
class JavaClass {
 public:
  explicit JavaClass(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // R is JavaValue (the default) or a type JavaValue::As takes; a result of
  // another type is logged and gives R's default.
  template <class R = JavaValue, class... A>
  R CallStatic(std::string_view method, A&&... args) const {
    return java_detail::ResultAs<R>(CallArgs(method, JavaArgs{JavaValue(std::forward<A>(args))...}), method);
  }
  template <class R = JavaValue>
  R GetStatic(std::string_view field) const {
    return java_detail::ResultAs<R>(Field(field), field);
  }

 private:
  JavaValue CallArgs(std::string_view method, JavaArgs args) const;
  JavaValue Field(std::string_view field) const;
  std::string name_;
};

}  // namespace vt
