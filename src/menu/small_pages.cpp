/*
 * Keeps a coin label current by polling: Start finds the Text once, and Update rewrites it from
 * the preference store each frame, so a purchase made elsewhere appears without a notification.
 * UpgradePage just hides its object.
 */
#include "menu/small_pages.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "state/pref_keys.h"

namespace vt {

void UpgradePage::Close() { gameObject()->SetActive(false); }

void UpdateCoins::Awake() { Obj = this; }

void UpdateCoins::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void UpdateCoins::Start() {
  Coinstext = gameObject()->GetComponent<Text>();
  // Fills the label at once instead of leaving the scene's text until the next Update.
  Update();
}

void UpdateCoins::Update() {
  Text* label = Coinstext.get();
  if (!label) return;
  const int money = PlayerPrefs::GetInt(pref_key::money, 0);
  // A balance below 0 is no balance a player can have: shown as 0, logged once.
  if (money < 0 && !loggedNegative_) {
    loggedNegative_ = true;
    Debug::LogWarning("coins: \"money\" holds " + std::to_string(money) + "; shown as 0");
  }
  label->text = std::to_string(money < 0 ? 0 : money);
}

}  // namespace vt
