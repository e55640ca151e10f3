#include "scenes/build_list.h"

#include "platform/core/engine.h"
#include "scenes/menu_scene.h"
#include "scenes/race_scene.h"

namespace vt::scenes {

namespace {

// Each scene starts from a root object named after it; the scene's own
// content is created under it by that scene's builder.
void BuildRoot(const char* name) { GameObject::Create(name); }

}  // namespace

void RegisterBuildList() {
  // Until the splash is built, it hands over to the menu at once.
  SceneManager::AddToBuildList(kSplashScene, [] {
    BuildRoot(kSplashScene);
    SceneManager::LoadScene(kMenuScene);
  });
  SceneManager::AddToBuildList(kMenuScene, [] { BuildMenuScene(); });
  SceneManager::AddToBuildList(kRaceScene, [] { BuildRaceScene(); });
}

}  // namespace vt::scenes
