#pragma once
// Values that cross the Java bridge: the arguments and results of calls into
// the phone's Java classes, typed as the Java side sees them (int is 32 bits,
// long 64), and handles to Java objects (the activity, its application
// context, objects a plug-in hands back).
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vt {

class JavaInstance;
class JavaProxy;
class JavaValue;
using JavaArgs = std::vector<JavaValue>;

enum class JavaType { None, Int, Long, Float, Bool, String, Activity, AppContext, Proxy, Object };
const char* JavaTypeName(JavaType t);

// A handle to a Java object; null by default. Copies share the object.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

  bool isNull() const { return !instance_; }
  // Empty for a null handle.
  std::string className() const;
  // Activity, AppContext or Object; None for a null handle.
  JavaType kind() const;
  // An instance call through the current engine's bridge, recorded there. A
  // null handle or an unknown method is logged and gives none.
  template <class R = JavaValue, class... A>
  R Call(std::string_view method, A&&... args) const;

  JavaInstance* instance() const { return instance_.get(); }
  bool operator==(const JavaObject& o) const { return instance_ == o.instance_; }

 private:
  std::shared_ptr<JavaInstance> instance_;
};

// One typed value, or none (Java's null, and the result of a void method).
class JavaValue {
 public:
  JavaValue() = default;
  // Integers of 32 bits and less are Java ints, 64-bit ones Java longs.
  template <std::integral I>
  requires(!std::same_as<I, bool>) JavaValue(I v) {  // NOLINT: implicit, so calls read like the Java they stand for
    if constexpr (sizeof(I) <= 4)
      value_ = static_cast<std::int32_t>(v);
    else
      value_ = static_cast<std::int64_t>(v);
  }
  template <std::floating_point F>
  JavaValue(F v) : value_(static_cast<float>(v)) {}  // NOLINT
  JavaValue(bool v) : value_(v) {}                   // NOLINT
  JavaValue(const char* s) : value_(std::string(s ? s : "")) {}
  JavaValue(std::string s) : value_(std::move(s)) {}         // NOLINT
  JavaValue(std::string_view s) : value_(std::string(s)) {}  // NOLINT
  JavaValue(JavaObject o);                                   // NOLINT: a null handle is none
  JavaValue(std::shared_ptr<JavaProxy> p);                   // NOLINT: a null proxy is none
  template <class P>
  requires(std::derived_from<P, JavaProxy> && !std::same_as<P, JavaProxy>) JavaValue(std::shared_ptr<P> p)
      : JavaValue(std::static_pointer_cast<JavaProxy>(std::move(p))) {}  // NOLINT

  JavaType type() const;
  bool isNone() const { return value_.index() == 0; }

  // Each gives the type's default when the value is of another type.
  int AsInt() const { return Get<std::int32_t>(); }
  std::int64_t AsLong() const { return Get<std::int64_t>(); }
  float AsFloat() const { return Get<float>(); }
  bool AsBool() const { return Get<bool>(); }
  std::string AsString() const { return Get<std::string>(); }
  // The activity, the application context or any other object.
  JavaObject AsObject() const { return Get<JavaObject>(); }
  std::shared_ptr<JavaProxy> AsProxy() const { return Get<std::shared_ptr<JavaProxy>>(); }

  // T is JavaValue, int, std::int64_t, float, bool, std::string, JavaObject
  // or std::shared_ptr<JavaProxy>.
  template <class T>
  bool Holds() const;
  template <class T>
  T As() const;

  // As the recorder and the log show it: 183, 5L, 1.5f, true, "text", null,
  // <activity>, <context>, <proxy b.a.AdsListener>, <object a.b.C>.
  std::string ToString() const;
  bool operator==(const JavaValue& o) const = default;

 private:
  template <class T>
  T Get() const {
    const T* p = std::get_if<T>(&value_);
    return p ? *p : T{};
  }
  std::variant<std::monostate, std::int32_t, std::int64_t, float, bool, std::string, JavaObject,
               std::shared_ptr<JavaProxy>>
      value_;
};

std::ostream& operator<<(std::ostream& os, const JavaValue& v);
// "(183, <activity>, "text")"
std::string JavaArgsToString(const JavaArgs& args);

// The Java side of an object: what a plug-in implements to hand out objects
// with instance methods. The bridge implements the activity and its context.
class JavaInstance {
 public:
  virtual ~JavaInstance() = default;
  virtual std::string ClassName() const = 0;
  virtual JavaType Kind() const { return JavaType::Object; }
  // An instance method; nullopt when the class has no such method. May throw
  // (a Java exception), which reaches the caller.
  virtual std::optional<JavaValue> Call(std::string_view method, const JavaArgs& args) = 0;
};

template <class T>
bool JavaValue::Holds() const {
  if constexpr (std::same_as<T, JavaValue>)
    return true;
  else if constexpr (std::same_as<T, int>)
    return std::holds_alternative<std::int32_t>(value_);
  else if constexpr (std::same_as<T, std::int64_t> || std::same_as<T, long long>)
    return std::holds_alternative<std::int64_t>(value_);
  else
    return std::holds_alternative<T>(value_);
}

template <class T>
T JavaValue::As() const {
  if constexpr (std::same_as<T, JavaValue>)
    return *this;
  else if constexpr (std::same_as<T, int>)
    return AsInt();
  else if constexpr (std::same_as<T, std::int64_t> || std::same_as<T, long long>)
    return static_cast<T>(AsLong());
  else
    return Get<T>();
}

namespace java_detail {
JavaValue CallInstance(const JavaObject& obj, std::string_view method, JavaArgs args);
// Logs a result of another type than the caller asked for.
void LogTypeMismatch(std::string_view what, const JavaValue& got, const char* expected);

template <class T>
constexpr const char* TypeNameOf() {
  if constexpr (std::same_as<T, int>)
    return "int";
  else if constexpr (std::same_as<T, std::int64_t> || std::same_as<T, long long>)
    return "long";
  else if constexpr (std::same_as<T, float>)
    return "float";
  else if constexpr (std::same_as<T, bool>)
    return "bool";
  else if constexpr (std::same_as<T, std::string>)
    return "string";
  else if constexpr (std::same_as<T, JavaObject>)
    return "object";
  else
    return "proxy";
}

// A result as the caller's type; a result of another type is logged and gives
// the type's default (none gives the default silently: a void or null result).
template <class R>
R ResultAs(const JavaValue& v, std::string_view what) {
  if (!v.isNone() && !v.Holds<R>()) LogTypeMismatch(what, v, TypeNameOf<R>());
  return v.As<R>();
}
}  // namespace java_detail

template <class R, class... A>
R JavaObject::Call(std::string_view method, A&&... args) const {
  JavaValue v = java_detail::CallInstance(*this, method, JavaArgs{JavaValue(std::forward<A>(args))...});
  return java_detail::ResultAs<R>(v, method);
}

}  // namespace vt
