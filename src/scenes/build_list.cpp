#include "scenes/build_list.h"

#include "platform/core/engine.h"
#include "scenes/race_scene.h"

namespace vt::scenes {

namespace {

// Each scene starts from a root object named after it; the scene's own
// content is created under it by that scene's builder.
void BuildRoot(const char* name) { GameObject::Create(name); }

}  // namespace

void RegisterBuildList() {
  SceneManager::AddToBuildList(kSplashScene, [] { BuildRoot(kSplashScene); });
  SceneManager::AddToBuildList(kMenuScene, [] { BuildRoot(kMenuScene); });
  SceneManager::AddToBuildList(kRaceScene, [] { BuildRaceScene(); });
}

}  // namespace vt::scenes
