/*
 * Puts off building a level's track until its object wakes or Build is called, and builds it once.
 */
#include "content/track_loader.h"

#include "content/assets.h"
#include "content/level_catalog.h"
#include "platform/core/game_object.h"

namespace vt::content {

void TrackLoader::Awake() { Build(); }

void TrackLoader::Build() {
  if (built_) return;
  built_ = true;
  std::string path = file.empty() ? Assets::Path(TrackFile(level)) : (file.front() == '/' ? file : Assets::Path(file));
  info_ = LoadTrack(path, level, *gameObject(), &usedFallback_);
}

GameObject* MakeLevelTemplate(int level, GameObject* parent) {
  GameObject* t = GameObject::Create("Level_" + std::to_string(level), parent);
  // Deactivated before the loader is added, so that adding it does not wake it and build the
  // track.
  t->SetActive(false);
  t->AddComponent<TrackLoader>()->level = level;
  return t;
}

}  // namespace vt::content
