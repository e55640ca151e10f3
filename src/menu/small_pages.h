#pragma once
// Small pages the menu scene shares: the page that can only be closed, and
// the label that always shows the coin balance.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Text;

class UpgradePage : public Component {
 public:
  void Close();
};

class UpdateCoins : public Component {
 public:
  static inline Ref<UpdateCoins> Obj;
  // The label on this object, looked up before the first frame.
  Ref<Text> Coinstext;

  void Awake() override;
  void Start() override;
  // Shows "money" in decimal.
  void Update() override;
  void OnDestroy() override;

 private:
  bool loggedNegative_ = false;
};

}  // namespace vt
