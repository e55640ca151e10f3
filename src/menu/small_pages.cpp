#include "menu/small_pages.h"

#include <string>

#include "platform/core/game_object.h"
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
  Update();
}

void UpdateCoins::Update() {
  if (Text* label = Coinstext.get()) label->text = std::to_string(PlayerPrefs::GetInt(pref_key::money, 0));
}

}  // namespace vt
