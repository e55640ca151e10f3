/*
 * Animates the picture choice and polls the name field. SelectPic raises a busy flag that a
 * delayed EnableClikOption lowers, while Update stores a long enough name and brings NextBtn back.
 * Hiding NextBtn in Open or SelectPic therefore lasts only until the next Update that finds such a
 * name.
 */
#include "menu/select_profile.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/input_field.h"
#include "state/pref_keys.h"

namespace vt {

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}

}  // namespace

void SelectProfile::Awake() {
  obj = this;
  Show(NextBtn, false);
  if (!PlayerPrefs::HasKey(pref_key::PlayerName)) PlayerPrefs::SetString(pref_key::PlayerName, "PlayerName");
}

void SelectProfile::OnDestroy() {
  // Another page may have registered since; its registration must survive this one's end.
  if (obj.get() == this) obj.reset();
}

void SelectProfile::Open() {
  gameObject()->SetActive(true);
  Show(NextBtn, false);
  // SelectPicNum is static and AllPics belongs to this page, so the index is checked again; with
  // no pictures nothing is scaled.
  if (SelectPicNum >= 0 && static_cast<size_t>(SelectPicNum) < AllPics.size())
    Tween::ScaleTo(AllPics[static_cast<size_t>(SelectPicNum)].get(),
                   {.x = 1.5f, .y = 1.5f, .time = 0.3f, .easeType = EaseType::easeOutSine});
}

void SelectProfile::Close() { gameObject()->SetActive(false); }

void SelectProfile::SelectPic(int Index) {
  if (isClickable) return;
  if (Index < 0 || static_cast<size_t>(Index) >= AllPics.size()) {
    Debug::LogWarning("SelectProfile: there is no picture " + std::to_string(Index));
    return;
  }
  isClickable = true;
  Show(NextBtn, false);
  for (const auto& pic : AllPics)
    Tween::ScaleTo(pic.get(), {.x = 1, .y = 1, .time = 0.5f, .easeType = EaseType::easeInSine});
  // Growth starts 0.25 s into the 0.5 s shrink and ends at 0.55 s, just after clicks are accepted
  // again.
  Tween::ScaleTo(AllPics[static_cast<size_t>(Index)].get(),
                 {.x = 1.5f, .y = 1.5f, .time = 0.3f, .delay = 0.25f, .easeType = EaseType::easeOutSine});
  SelectPicNum = Index;
  Invoke([this] { EnableClikOption(); }, 0.5f, "EnableClikOption");
}

void SelectProfile::EnableClikOption() { isClickable = false; }

void SelectProfile::ShowNext() { Show(NextBtn, true); }

void SelectProfile::OpenMenu() {
  Close();
  if (openMenu) openMenu();
}

void SelectProfile::Update() {
  InputField* field = PlayerName.get();
  if (!field) return;
  const std::string& name = field->text();
  if (utf8::Length(name) < kMinNameLength) return;
  // Update runs every frame, so the comparison keeps an unchanged name from being written again
  // each time.
  if (PlayerPrefs::GetString(pref_key::PlayerName, "") != name) PlayerPrefs::SetString(pref_key::PlayerName, name);
  ShowNext();
}

}  // namespace vt
