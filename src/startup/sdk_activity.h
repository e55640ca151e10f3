#pragma once
// The engine's current activity, as the publisher SDK's calls take it.
#include "platform/java/java_bridge.h"

namespace vt::sdk_detail {

inline JavaObject CurrentActivity() {
  return JavaClass(JavaBridge::kPlayerClass).GetStatic<JavaObject>("currentActivity");
}

}  // namespace vt::sdk_detail
