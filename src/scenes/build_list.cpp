#include "scenes/build_list.h"

#include "platform/core/engine.h"
#include "scenes/menu_scene.h"
#include "scenes/race_scene.h"
#include "scenes/splash_scene.h"

namespace vt::scenes {

void RegisterBuildList() {
  SceneManager::AddToBuildList(kSplashScene, [] { BuildSplashScene(); });
  SceneManager::AddToBuildList(kMenuScene, [] { BuildMenuScene(); });
  SceneManager::AddToBuildList(kRaceScene, [] { BuildRaceScene(); });
}

}  // namespace vt::scenes
