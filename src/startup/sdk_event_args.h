#pragma once
// What the publisher SDK's listeners report to the game.
#include <string>

namespace vt {

// "b.a.RequestListener.onFinish(int, string)": the SDK has started.
struct SDKInitListenerEventArgs {
  int paramInt = 0;
  std::string paramString;
};

// "b.a.AdsListener": `param` is the placement, `error` the load error;
// `adsType` stays empty.
struct AdListenerEventAgr {
  std::string adsType;
  std::string param;
  std::string error;
};

}  // namespace vt
