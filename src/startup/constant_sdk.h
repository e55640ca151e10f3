#pragma once
// The publisher SDK's objects of the process, made by the splash scene.
#include <memory>
#include <optional>
#include <vector>

#include "startup/more_app_object.h"
#include "startup/sdk_control.h"

namespace vt {

struct ConstantSdk {
  // The one SDKControl of the process; null until the splash has made it.
  static inline std::shared_ptr<SDKControl> sdkControl;
  // None until the SDK has delivered its more-apps text.
  static inline std::optional<std::vector<MoreAppObject>> listMoreApp;
};

}  // namespace vt
