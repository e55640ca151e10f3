/*
 * Gives Java values their type tag and their text form. type() maps the stored variant alternative
 * to a JavaType, asking the instance itself when the value is an object handle, and ToString picks
 * its format from that answer. JavaArgsToString joins the texts of a whole argument list.
 */
#include "platform/java/java_value.h"

#include <cstdio>
#include <ostream>

#include "platform/java/java_proxy.h"

namespace vt {

const char* JavaTypeName(JavaType t) {
  switch (t) {
    case JavaType::None:
      return "null";
    case JavaType::Int:
      return "int";
    case JavaType::Long:
      return "long";
    case JavaType::Float:
      return "float";
    case JavaType::Bool:
      return "bool";
    case JavaType::String:
      return "string";
    case JavaType::Activity:
      return "activity";
    case JavaType::AppContext:
      return "context";
    case JavaType::Proxy:
      return "proxy";
    case JavaType::Object:
      return "object";
  }
  return "?";
}

std::string JavaObject::className() const { return instance_ ? instance_->ClassName() : std::string(); }

JavaType JavaObject::kind() const { return instance_ ? instance_->Kind() : JavaType::None; }

JavaValue::JavaValue(JavaObject o) {
  // A null handle leaves the variant at its first alternative, so isNone() holds and type() gives
  // None.
  if (!o.isNull()) value_ = std::move(o);
}

JavaValue::JavaValue(std::shared_ptr<JavaProxy> p) {
  if (p) value_ = std::move(p);
}

JavaType JavaValue::type() const {
  // The case numbers are the positions of the alternatives in the declaration of value_; inserting
  // or reordering one there shifts them without a compile error.
  switch (value_.index()) {
    case 0:
      return JavaType::None;
    case 1:
      return JavaType::Int;
    case 2:
      return JavaType::Long;
    case 3:
      return JavaType::Float;
    case 4:
      return JavaType::Bool;
    case 5:
      return JavaType::String;
    case 6:
      return std::get<JavaObject>(value_).kind();
    default:
      return JavaType::Proxy;
  }
}

static std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Only quotes and backslashes are escaped: a"b comes out as "a\"b", while a newline passes
    // through as it is.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string JavaValue::ToString() const {
  switch (type()) {
    case JavaType::None:
      return "null";
    case JavaType::Int:
      return std::to_string(AsInt());
    case JavaType::Long:
      return std::to_string(AsLong()) + "L";
    case JavaType::Float: {
      char buf[32];
      // %g keeps six significant digits: 1.5 gives 1.5f, 2 gives 2f and 1234567 gives
      // 1.23457e+06f.
      std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(AsFloat()));
      return buf;
    }
    case JavaType::Bool:
      return AsBool() ? "true" : "false";
    case JavaType::String:
      return Quoted(std::get<std::string>(value_));
    case JavaType::Activity:
      return "<activity>";
    case JavaType::AppContext:
      return "<context>";
    case JavaType::Proxy:
      // The pointer is not null here, since the constructor turns a null proxy into none.
      return "<proxy " + AsProxy()->interfaceName() + ">";
    case JavaType::Object:
      return "<object " + AsObject().className() + ">";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& os, const JavaValue& v) { return os << v.ToString(); }

std::string JavaArgsToString(const JavaArgs& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i].ToString();
  }
  return out + ")";
}

}  // namespace vt
