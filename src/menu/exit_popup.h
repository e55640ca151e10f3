#pragma once
// The exit flow's back-key handler: with a network (or a web view shown) the
// web exit view when the ad manager has an exit address, else the game's own
// exit popup, which slides in with a spring and asks yes or no.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class ExitPopUp : public Component {
 public:
  static inline Ref<ExitPopUp> instance;

  // What one back press did.
  enum class Answer { ClosedPopUp, OpenedPopUp, WebView };

  Ref<GameObject> ExitInNoNet;  // the exit popup panel
  Ref<GameObject> PopUp;        // its box
  Ref<GameObject> YesBtn, NoBtn;
  bool isNativeExtiOpened = false;
  // Reads the back key itself. Off where another component hands it the
  // presses (the menu scene's controller does).
  bool readsBackKey = true;

  void NoClick();
  void YesClick();
  Answer OnBackKey();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OpenPopUp();
  void ClosePopUp();
};

}  // namespace vt
