#pragma once
// The multiplayer quit page: "yes" gives the race up, "no" goes on.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class IngamQuitPage : public Component {
 public:
  static inline Ref<IngamQuitPage> Obj;

  // Shows the page and sets the time scale to 0 (the router's paused flag is not touched).
  void Open();
  // Hides the page and sets the time scale to 1.
  void Close();
  // Routes the race to its loss, closes, and shows the "win_game" interstitial.
  void YesClick();
  void NoClick();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
