/*
 * Drives the bridge in both directions: scripted plug-ins answer calls made into Java classes,
 * while proxies and the messenger carry callbacks back. Outgoing calls return their result
 * directly and are recorded whether or not anything answered. Incoming callbacks and messages may
 * be sent from another thread but wait for the next frame, so the tests check that nothing has
 * arrived after the send and look at the content after Frames. The later tests are about
 * lifetimes: an owner destroyed, an engine replaced, and a thread that keeps sending through
 * shutdown.
 */
#include "platform/java/java_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "support/engine_fixture.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

// A plug-in whose methods and fields the test scripts.
class ScriptedPlugin : public JavaPlugin {
 public:
  using Fn = std::function<JavaValue(const JavaArgs&)>;
  // Returns the plug-in itself so that calls can be chained. Leaving out fn stores an empty
  // function, which still makes the method known: CallStatic then answers with a none value
  // instead of reporting it missing.
  ScriptedPlugin& Method(std::string name, Fn fn = {}) {
    methods_[std::move(name)] = std::move(fn);
    return *this;
  }
  // nullopt means there is no such method, which the bridge logs as not found. An empty JavaValue
  // means the method ran and returned nothing, so the two must stay distinct.
  std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& args) override {
    auto it = methods_.find(method);
    if (it == methods_.end()) return std::nullopt;
    return it->second ? it->second(args) : JavaValue();
  }

 private:
  // std::less<> makes the lookup transparent, so CallStatic can search with a string_view without
  // building a string first.
  std::map<std::string, Fn, std::less<>> methods_;
};

class JavaBridgeTest : public test::EngineFixture {
 protected:
  JavaBridge& bridge() { return *JavaBridge::Current(); }
  JavaRecorder& recorder() { return bridge().recorder(); }
  // The returned reference outlives the local pointer only because the bridge keeps the shared
  // pointer it is given here. Tests add their methods through it after registration.
  ScriptedPlugin& Plugin(const std::string& className) {
    auto p = std::make_shared<ScriptedPlugin>();
    bridge().RegisterPlugin(className, p);
    return *p;
  }
};

TEST_F(JavaBridgeTest, StaticCallReachesItsPluginWithTypedArgsAndIsRecorded) {
  JavaArgs seen;
  Plugin("b.a.App").Method("init", [&](const JavaArgs& a) {
    seen = a;
    return JavaValue();
  });
  Plugin("b.a.AdConfig").Method("getMoreApp", [](const JavaArgs&) { return JavaValue("[{\"id\":\"7\"}]"); });

  JavaObject activity = JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity");
  auto listener = std::make_shared<JavaProxy>("b.a.RequestListener");
  // Passes an int, an object, both kinds of string, a long, a float, a bool and a proxy, so each
  // conversion is covered. The quotes inside the fourth argument test the escaping in the recorded
  // line.
  JavaValue result = JavaClass("b.a.App").CallStatic("init", 183, activity, std::string("s1"), "s \"2\"",
                                                     std::int64_t{5}, 1.5f, true, listener);
  std::string more = JavaClass("b.a.AdConfig").CallStatic<std::string>("getMoreApp", activity);
  JavaValue context = activity.Call("getApplicationContext");

  EXPECT_TRUE(result.isNone());
  std::vector<JavaType> types;
  for (const auto& v : seen) types.push_back(v.type());
  EXPECT_THAT(types, ElementsAre(JavaType::Int, JavaType::Activity, JavaType::String, JavaType::String, JavaType::Long,
                                 JavaType::Float, JavaType::Bool, JavaType::Proxy));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].AsInt(), 183);
  EXPECT_EQ(seen[1].AsObject(), activity);
  EXPECT_EQ(seen[3].AsString(), "s \"2\"");
  EXPECT_EQ(seen[4].AsLong(), 5);
  EXPECT_EQ(seen[7].AsProxy(), listener);
  EXPECT_EQ(more, "[{\"id\":\"7\"}]");
  EXPECT_EQ(context.type(), JavaType::AppContext);
  EXPECT_EQ(context.AsObject().Call<std::string>("getPackageName"), bridge().packageName());

  // One line per access, in call order: a dot marks a static member, # an instance method, and a
  // field has no parentheses. Longs end in L and floats in f. The fifth line comes from the
  // getPackageName call made inside the expectation above.
  EXPECT_THAT(recorder().CallLines(),
              ElementsAre(std::string(JavaBridge::kPlayerClass) + ".currentActivity",
                          "b.a.App.init(183, <activity>, \"s1\", \"s \\\"2\\\"\", 5L, 1.5f, true, "
                          "<proxy b.a.RequestListener>)",
                          "b.a.AdConfig.getMoreApp(<activity>)", "android.app.Activity#getApplicationContext()",
                          "android.content.Context#getPackageName()"));
  for (const auto& c : recorder().calls()) EXPECT_TRUE(c.answered) << c.ToString();
  EXPECT_EQ(recorder().CallsTo("b.a.App", "init").size(), 1u);
}

TEST_F(JavaBridgeTest, MissingClassMethodOrFieldIsLoggedRecordedAndGivesNone) {
  Plugin("b.a.AdConfig").Method("isExitAdLoaded", [](const JavaArgs&) { return JavaValue(true); });
  struct Case {
    std::function<JavaValue()> call;
    std::string line;
  };
  // The rows are an unknown class, an unknown method and an unknown field on a known class, a call
  // on a null object, and an unknown method on the live activity.
  const std::vector<Case> cases = {
      {[] { return JavaClass("b.a.Missing").CallStatic("init", 1); }, "b.a.Missing.init(1)"},
      {[] { return JavaClass("b.a.AdConfig").CallStatic("showBanner", "top"); }, "b.a.AdConfig.showBanner(\"top\")"},
      {[] { return JavaClass("b.a.AdConfig").GetStatic("version"); }, "b.a.AdConfig.version"},
      {[] { return JavaObject().Call("getApplicationContext"); }, "null#getApplicationContext()"},
      {[this] { return bridge().activity().Call("finish"); }, "android.app.Activity#finish()"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    // Starts as a real value, so isNone below proves that the call itself returned none.
    JavaValue v = JavaValue(1);
    EXPECT_NO_THROW(v = c.call()) << c.line;
    EXPECT_TRUE(v.isNone()) << c.line;
    // The log names the member, never the argument values (they may be keys).
    EXPECT_TRUE(log.Contains("not found, skipped: " + c.line.substr(0, c.line.find('(')))) << c.line;
    EXPECT_FALSE(log.Contains("\"top\"")) << c.line;
    ASSERT_FALSE(recorder().calls().empty());
    EXPECT_EQ(recorder().calls().back().ToString(), c.line);
    EXPECT_FALSE(recorder().calls().back().answered) << c.line;
  }
  // A typed call that finds nothing gives the type's default.
  EXPECT_FALSE(JavaClass("b.a.Missing").CallStatic<bool>("isExitAdLoaded"));
  // The class and method do exist here, so the typed call passes on the plug-in's true and not the
  // default false.
  EXPECT_TRUE(JavaClass("b.a.AdConfig").CallStatic<bool>("isExitAdLoaded"));
}

TEST_F(JavaBridgeTest, ResultOfAnotherTypeIsLoggedAndGivesTheDefault) {
  Plugin("b.a.AdConfig").Method("getMoreApp", [](const JavaArgs&) { return JavaValue("[]"); });
  LogCapture log;
  // The plug-in did answer, but with a string. That is a type mismatch and not a missing method,
  // so the log names both types; int falls back to 0 and JavaObject to a null object.
  EXPECT_EQ(JavaClass("b.a.AdConfig").CallStatic<int>("getMoreApp"), 0);
  EXPECT_TRUE(log.Contains("result of getMoreApp is string, not int"));
  EXPECT_TRUE(JavaClass("b.a.AdConfig").CallStatic<JavaObject>("getMoreApp").isNull());
}

TEST_F(JavaBridgeTest, PluginExceptionReachesTheCallerAndEndsOnlyAnUncaughtStep) {
  // The return type must be spelled out: a lambda that only throws would deduce void and could not
  // be stored as a function returning JavaValue.
  Plugin("b.a.App").Method("init", [](const JavaArgs&) -> JavaValue { throw JavaException("no network"); });
  EXPECT_THROW(JavaClass("b.a.App").CallStatic("init", 183), JavaException);
  // A call that throws is still recorded, with the exception's message as its error.
  ASSERT_EQ(recorder().calls().size(), 1u);
  EXPECT_EQ(recorder().calls()[0].error, "no network");

  struct Caller : Component {
    int updates = 0;
    void Update() override {
      // Counted before the throwing call, so a count of 2 shows that Update runs again in the
      // second frame after its first run ended in an exception.
      ++updates;
      JavaClass("b.a.App").CallStatic("init", 183);
    }
  };
  LogCapture log;
  auto* caller = GameObject::Create("Splash")->AddComponent<Caller>();
  Frames(2);
  EXPECT_EQ(caller->updates, 2);
  EXPECT_EQ(log.Count("stopped by an error: no network"), 2);
}

// Records the thread each callback ran on.
class ThreadRecordingListener : public JavaProxy {
 public:
  ThreadRecordingListener() : JavaProxy("b.a.AdsListener") {}
  std::vector<std::string> methods;
  std::vector<std::thread::id> threads;

 protected:
  // Overrides the proxy's dispatch, so every method arrives here without a handler being
  // registered. The vectors need no lock because delivery is on the main thread, which is also
  // where the test reads them.
  void OnInvoke(const std::string& method, const JavaArgs& /*args*/) override {
    methods.push_back(method);
    threads.push_back(std::this_thread::get_id());
  }
};

TEST_F(JavaBridgeTest, CallbackFromAnotherThreadArrivesOnTheMainThreadAtTheNextFrame) {
  std::shared_ptr<JavaProxy> stored;
  Plugin("b.a.AdConfig").Method("setAdListener", [&](const JavaArgs& a) {
    // Keeps the listener beyond the call that passed it, as an SDK does that answers later.
    stored = a.at(0).AsProxy();
    return JavaValue();
  });
  auto listener = std::make_shared<ThreadRecordingListener>();
  JavaClass("b.a.AdConfig").CallStatic("setAdListener", listener);
  ASSERT_EQ(stored, listener);

  std::thread sdk([&] {
    stored->Invoke("onLoaded", {"start_app"});
    stored->Invoke("onError", {"win_game", "no fill"});
  });
  sdk.join();
  // Both Invoke calls have returned by now, yet nothing has run. The recorder is empty too,
  // because callbacks are recorded when they are delivered and not when they are sent.
  EXPECT_TRUE(listener->methods.empty());
  EXPECT_TRUE(recorder().callbacks().empty());

  Frames(1);
  EXPECT_THAT(listener->methods, ElementsAre("onLoaded", "onError"));
  EXPECT_THAT(listener->threads, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
  EXPECT_THAT(recorder().CallbackLines(), ElementsAre("b.a.AdsListener.onLoaded(\"start_app\")",
                                                      "b.a.AdsListener.onError(\"win_game\", \"no fill\")"));
  Frames(1);
  EXPECT_EQ(listener->methods.size(), 2u);  // delivered once
}

TEST_F(JavaBridgeTest, HandlersRunPerMethodAndStopWithTheirOwner) {
  GameObject* splash = GameObject::Create("Splash");
  std::vector<std::string> got;
  auto listener = std::make_shared<JavaProxy>("b.a.RequestListener");
  // BindTo ties the handler to splash, so it stops being run once that object is destroyed,
  // although the listener itself lives on.
  listener->On("onFinish", [&](const JavaArgs& a) { got.push_back(a.at(1).AsString()); }).BindTo(*splash);

  LogCapture log;
  listener->Invoke("onFinish", {0, "started"});
  // No handler was added for this method: it is logged and ignored, and the handled callback
  // before it is unaffected.
  listener->Invoke("onCancel");
  Frames(1);
  EXPECT_THAT(got, ElementsAre("started"));
  EXPECT_TRUE(log.Contains("no handler, ignored: b.a.RequestListener.onCancel()"));

  GameObject::Destroy(splash);
  // Steps a frame so the object is gone before the late callback is sent. If got still holds one
  // entry afterwards, the handler ended with its owner.
  Frames(1);
  listener->Invoke("onFinish", {0, "late"});
  Frames(1);
  EXPECT_THAT(got, ElementsAre("started"));
}

TEST_F(JavaBridgeTest, MessagesReachTheirReceiverOnTheMainThreadWhileItLives) {
  struct WebView : Component {};
  GameObject* obj = GameObject::Create("WebViewController");
  auto* receiver = obj->AddComponent<WebView>();
  std::vector<std::string> got;
  // A message finds its receiver by the name it carries; the component passed along decides how
  // long that receiver counts as present.
  bridge().SetMessageReceiver("WebViewController", *receiver, [&](const std::string& method, const std::string& text) {
    got.push_back(method + ":" + text);
  });
  auto messenger = bridge().messenger();
  std::thread webView([&] { messenger->SendMessage("WebViewController", "OpenLink", "com.vantorra.other"); });
  webView.join();
  EXPECT_TRUE(got.empty());
  Frames(1);
  EXPECT_THAT(got, ElementsAre("OpenLink:com.vantorra.other"));
  EXPECT_THAT(recorder().CallbackLines(), ElementsAre("WebViewController.OpenLink(\"com.vantorra.other\")"));

  GameObject::Destroy(obj);
  Frames(1);
  LogCapture log;
  // Sending to a destroyed object is not an error for the sender. The message is dropped and
  // logged when the next frame would have delivered it.
  messenger->SendMessage("WebViewController", "ExitApp", "");
  Frames(1);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(log.Contains("message to a missing object, dropped: WebViewController.ExitApp"));
}

TEST_F(JavaBridgeTest, CallbackAfterItsEngineIsGoneIsDropped) {
  int calls = 0;
  auto listener = std::make_shared<JavaProxy>("b.a.RequestListener");
  listener->On("onFinish", [&](const JavaArgs&) { ++calls; });
  auto messenger = bridge().messenger();
  // Queued with no frame stepped afterwards, so it is still waiting when the engine goes and must
  // be discarded with it.
  listener->Invoke("onFinish", {0, "queued, never delivered"});

  engine_.reset();
  // The messenger is shared and outlives its engine; from here on it only reports that it is
  // closed.
  EXPECT_FALSE(messenger->isOpen());
  // A new engine never receives the old engine's callbacks.
  engine_ = std::make_unique<Engine>();
  engine_->log().SetStderr(false);
  // The listener and messenger belong to the old engine. Using them while a new one runs, first
  // from another thread and then from the main one, must not reach the new engine's queue.
  std::thread sdk([&] {
    listener->Invoke("onFinish", {0, "late"});
    messenger->SendMessage("WebViewController", "OpenLink", "x");
  });
  sdk.join();
  listener->Invoke("onFinish", {0, "late, main thread"});
  Frames(2);
  EXPECT_EQ(calls, 0);
  // bridge() looks up the current bridge on each call, so this reads the new engine's recorder.
  EXPECT_TRUE(recorder().callbacks().empty());
}

// There is no shutdown result to compare: the test holds if the process neither crashes nor hangs
// while another thread keeps sending during engine_.reset().
TEST_F(JavaBridgeTest, CallbacksRacingEngineShutdownAreSafe) {
  std::atomic<int> delivered{0};
  std::atomic<int> sent{0};
  std::atomic<bool> stop{false};
  auto listener = std::make_shared<JavaProxy>("b.a.AdsListener");
  listener->On("onLoaded", [&](const JavaArgs&) { ++delivered; });
  auto messenger = bridge().messenger();
  std::thread sdk([&] {
    while (!stop) {
      listener->Invoke("onLoaded", {"back"});
      messenger->SendMessage("Nobody", "OpenLink", "x");
      ++sent;
    }
  });
  while (sent < 10) std::this_thread::yield();
  // At least ten rounds have been sent by now, so these frames have callbacks to deliver and the
  // final count must be above 0.
  Frames(3);
  engine_.reset();
  // Set only after the reset, so the thread is still sending while the engine shuts down. The join
  // must come before the captured locals go out of scope.
  stop = true;
  sdk.join();
  EXPECT_GT(delivered.load(), 0);
}

}  // namespace
}  // namespace vt
