#pragma once
// The single-player pause page: continue, retry (free) and home.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

class PausePage : public Component {
 public:
  static inline Ref<PausePage> Obj;

  // The page's loading overlay, hidden when the page is created.
  Ref<GameObject> Loading;

  // Shows the page; with a router, sets its paused flag and the time scale to 0.
  void Open();
  // Hides the page; with a router, clears its paused flag and sets the time scale to 1.
  void Close();
  void ContinueGame();
  // Reloads the race scene, showing the "win_game" interstitial.
  void Retry();
  void Home();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
