#include "scenes/build_list.h"

#include "platform/core/engine.h"
#include "replay/ghost_bus.h"
#include "replay/replay_recorder.h"
#include "scenes/menu_scene.h"
#include "scenes/race_scene.h"
#include "scenes/splash_scene.h"

namespace vt::scenes {

void RegisterBuildList() {
  SceneManager::AddToBuildList(kSplashScene, [] { BuildSplashScene(); });
  SceneManager::AddToBuildList(kMenuScene, [] { BuildMenuScene(); });
  SceneManager::AddToBuildList(kRaceScene, [] {
    // Every race is recorded from before anything of it is built; a
    // single-player race shows the level's best run as a ghost.
    Engine& engine = *Engine::Current();
    replay::ReplayRecorder::RaceSceneStarting(engine);
    RaceScene race = BuildRaceScene();
    replay::GhostBus::SpawnForRace(engine, race.root.get());
  });
}

}  // namespace vt::scenes
