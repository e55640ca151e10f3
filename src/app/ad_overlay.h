#pragma once
// The desktop stand-ins made visible in a windowed run: an interstitial on
// screen (PublisherSdk::showing) is a full-screen panel marked as an
// advertisement, with its placement name and a close button that calls
// PublisherSdk::Close; a rewarded video (VideoAdNetwork::showing) is a panel
// with the seconds left and a skip button that calls VideoAdNetwork::Skip.
// Both sit on their own canvas above every page and block the game behind them.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {
class GameObject;
class Text;
}  // namespace vt

namespace vt::app {

class AdOverlay final : public Component {
 public:
  // Over everything the game draws.
  static constexpr int kSortingOrder = 1000;

  // Creates the overlay's canvas (kept across scene loads) with both panels hidden.
  static AdOverlay* Create();

  Ref<GameObject> interstitial;  // "AdOverlay/Interstitial"
  Ref<Text> placement;
  Ref<GameObject> video;  // "AdOverlay/Video"
  Ref<Text> countdown;

  void Update() override;
};

}  // namespace vt::app
