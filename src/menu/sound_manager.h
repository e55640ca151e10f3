#pragma once
// The game's music and effects player. Declared here as far as the race
// calls it; the player itself comes with the menu scene's audio. Callers
// reach it through staticscript_soundMgr and skip their step when it is null.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class SoundManager : public Component {
 public:
  static inline Ref<SoundManager> staticscript_soundMgr;

  // Plays the race-won sound and stops the race music.
  void LevelWin();
  // Plays the race-lost sound and stops the race music.
  void LevelFail();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vt
