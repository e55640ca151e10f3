/*
 * Turns button presses into stored or static flags and applies them to the one
 * AudioListener::volume. SettingPage writes the word to the preference store and lets CheckSound
 * derive the volume from it, while AudioManager and AudioListenerCheck derive theirs from a static
 * bool. AudioControl holds the flag that buttongSoundControl flips and draws. MoreGames is
 * separate from sound and picks whichever web-view owner the scene has.
 */
#include "menu/setting_page.h"

#include "ads/ad_manager.h"
#include "menu/web_view_controller.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/static_variables.h"
#include "state/store_manager.h"

namespace vt {

void SettingPage::Awake() {
  sp_sound = gameObject()->GetComponent<Image>();
  Obj = this;
  // The default has to exist before CheckSound runs: an absent key reads as an empty string, which
  // matches neither word and would leave both the volume and later clicks without effect.
  if (!PlayerPrefs::HasKey(StoreManager::ISPLAYING_SOUND))
    PlayerPrefs::SetString(StoreManager::ISPLAYING_SOUND, "true");
  CheckSound();
}

void SettingPage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void SettingPage::Open() {
  gameObject()->SetActive(true);
  CheckSound();
}

void SettingPage::Close() { gameObject()->SetActive(false); }

void SettingPage::CheckSound() {
  const std::string v = PlayerPrefs::GetString(StoreManager::ISPLAYING_SOUND, "");
  // Two separate tests instead of an else, so that an unknown word is not taken for "off".
  if (v == "true") AudioListener::volume = 1;
  if (v == "false") AudioListener::volume = 0;
}

void SettingPage::OnSoundClick() {
  const std::string v = PlayerPrefs::GetString(StoreManager::ISPLAYING_SOUND, "");
  Image* img = sp_sound.get();
  if (v == "true") {
    PlayerPrefs::SetString(StoreManager::ISPLAYING_SOUND, "false");
    if (img) img->picture = img_off;
  } else if (v == "false") {
    PlayerPrefs::SetString(StoreManager::ISPLAYING_SOUND, "true");
    if (img) img->picture = img_on;
  } else {
    Debug::LogWarning("SettingPage: \"IsPlayingSound\" holds \"" + v + "\", neither true nor false; left alone");
  }
  // Reads the word back after the write, so a click on "true" stores "false" and ends with volume
  // 0.
  CheckSound();
}

void SettingPage::MoreGames() {
  if (AdManager* ads = AdManager::instance.get()) {
    ads->ShowMoreGames();
    return;
  }
  // A run without the ad manager still opens the same view, through the web-view bridge.
  if (WebViewController* web = WebViewController::instance.get())
    web->ShowMoreGames();
  else
    Debug::Log("SettingPage.MoreGames: neither the ad manager nor the web-view bridge is in this scene");
}

void AudioManager::OnEnable() {
  // The first enabled instance keeps the registration; a later one still updates its own label.
  if (!staticscript_audio) staticscript_audio = this;
  checkButtonshow();
}

void AudioManager::checkButtonshow() {
  if (Text* t = mText_sound.get()) t->text = StaticVAriables::sv_bsound ? "SOUND OFF" : "SOUND ON";
}

void AudioManager::Start() {
  checkButtonshow();
  AudioListener::volume = StaticVAriables::sv_bsound ? 1.f : 0.f;
}

void AudioManager::SoundClick() {
  // The flag flips first because label and volume are both computed from it: true becomes false,
  // the label reads "SOUND ON" and the volume drops to 0.
  StaticVAriables::sv_bsound = !StaticVAriables::sv_bsound;
  checkButtonshow();
  AudioListener::volume = StaticVAriables::sv_bsound ? 1.f : 0.f;
}

void AudioManager::OnDisable() { staticscript_audio.reset(); }

void AudioControl::Awake() {
  Instance = this;
  GameObject::DontDestroyOnLoad(gameObject());
}

void AudioControl::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void buttongSoundControl::OnEnable() {
  _img = gameObject()->GetComponent<Image>();
  // The flag is static, so a button enabled in a later scene shows the choice made earlier.
  if (Image* img = _img.get()) img->picture = AudioControl::enbaleSound ? sprOn : sprOff;
}

void buttongSoundControl::ClickSound() {
  AudioControl::enbaleSound = !AudioControl::enbaleSound;
  Image* img = _img.get();
  if (!AudioControl::enbaleSound) {
    if (img) img->picture = sprOff;
    if (AudioControl* c = AudioControl::Instance.get()) c->StopAllSound();
  } else {
    if (img) img->picture = sprOn;
    Debug::Log("theem dong mo am thanh bg vao");
  }
}

// Covers a listener enabled after the switch was used, when no click would set the volume.
void AudioListenerCheck::OnEnable() { AudioListener::volume = StaticVAriables::sv_bsound ? 1.f : 0.f; }

}  // namespace vt
