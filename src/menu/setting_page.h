#pragma once
// The settings page and the game's three sound switches. Each switch keeps
// its own state and they are not kept in step: the listener volume is
// whatever the last one to act set (1 for sound on, 0 for off).
//   SettingPage         the page's switch, stored under "IsPlayingSound"; survives restarts
//   AudioManager        a text button on StaticVAriables::sv_bsound; lives for the process
//   buttongSoundControl a picture button on AudioControl::enbaleSound; changes only its picture
//   AudioListenerCheck  applies sv_bsound to the volume when enabled
#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"

namespace vt {

class Image;
class Text;

class SettingPage : public Component {
 public:
  static inline Ref<SettingPage> Obj;

  // The switch's picture: the Image on the page's own object when it has one
  // (looked up when created), else the one the scene sets.
  Ref<Image> sp_sound;
  PicturePtr img_on, img_off;

  // Shows the page, then applies the stored switch.
  void Open();
  void Close();
  // "true" sets the volume to 1, "false" to 0; any other value leaves it.
  void CheckSound();
  // Flips a stored "true" or "false" and shows its picture; any other value is inert.
  void OnSoundClick();
  // The ad manager's more-games web view; without an ad manager, the web-view bridge's.
  void MoreGames();

  // Looks up sp_sound, registers Obj, writes "IsPlayingSound" = "true" when
  // absent and applies the switch. The page's picture is set only by clicks.
  void Awake() override;
  void OnDestroy() override;
};

class AudioManager : public Component {
 public:
  static inline Ref<AudioManager> staticscript_audio;

  Ref<Text> mText_sound;  // names what a press does next: "SOUND OFF" while sound is on

  void SoundClick();
  void checkButtonshow();

  void OnEnable() override;
  // Applies sv_bsound to the label and the volume.
  void Start() override;
  void OnDisable() override;
};

class AudioControl : public Component {
 public:
  static inline Ref<AudioControl> Instance;
  static inline bool enbaleSound = true;

  // Kept for the phone's background sounds; there are none, so they do nothing.
  void OpenSound(const char* /*name*/) {}
  void StopSound(const char* /*name*/) {}
  void StopAllSound() {}

  // Registers Instance and keeps its object across scene loads.
  void Awake() override;
  void OnDestroy() override;
};

class buttongSoundControl : public Component {  // NOLINT(readability-identifier-naming): the game's own name
 public:
  PicturePtr sprOn, sprOff;
  Ref<Image> _img;

  void ClickSound();

  // Looks up _img and shows the picture of AudioControl::enbaleSound.
  void OnEnable() override;
};

class AudioListenerCheck : public Component {
 public:
  void OnEnable() override;
};

}  // namespace vt
