#include "menu/sound_manager.h"

#include "platform/core/log.h"

namespace vt {

void SoundManager::OnEnable() {
  if (!staticscript_soundMgr) staticscript_soundMgr = this;
}

void SoundManager::OnDisable() { staticscript_soundMgr.reset(); }

void SoundManager::LevelWin() { Debug::Log("SoundManager.LevelWin: the sound manager is not built yet"); }

void SoundManager::LevelFail() { Debug::Log("SoundManager.LevelFail: the sound manager is not built yet"); }

}  // namespace vt
