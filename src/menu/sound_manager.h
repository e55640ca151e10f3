#pragma once
// The game's music and effects player: the menu music, the level selection
// music and the short sounds, each on its own source. Other pages call it at
// fixed moments through staticscript_soundMgr and skip their step when it is
// null. Every volume goes through the listener volume (the sound switches).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class AudioSource;

class SoundManager : public Component {
 public:
  static inline Ref<SoundManager> staticscript_soundMgr;

  Ref<AudioSource> audio_menu;            // menu music
  Ref<AudioSource> audio_btn;             // button click
  Ref<AudioSource> audio_levelFail;       // race lost
  Ref<AudioSource> audio_levelWin;        // race won
  Ref<AudioSource> audio_ingame;          // race music
  Ref<AudioSource> audio_levelSelection;  // level selection music
  Ref<AudioSource> audio_multi_shuffe;    // opponent picture shuffle

  // A player with its seven sources dressed in the game's synthesised clips
  // (the musics loop), under `parent`: each scene that plays sounds has its
  // own, so a scene's music ends with it.
  static SoundManager* Create(GameObject* parent);

  // Plays the menu music and stops the level selection music.
  void MenuMusic();
  // Plays the level selection music and stops the menu music.
  void LevelSelectionPage();
  void MultiShuffleSound();
  // Plays the race-won sound and stops the race music.
  void LevelWin();
  // Plays the race-lost sound and stops the race music.
  void LevelFail();
  void ButtonSound();
  // Does nothing: the race plays its own music.
  void InGameMusic() {}

  // Registers when none is registered.
  void OnEnable() override;
  // Clears the registration, whichever player it holds.
  void OnDisable() override;
};

}  // namespace vt
