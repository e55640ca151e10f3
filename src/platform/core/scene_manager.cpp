/*
 * The build list, the requested scene and the loaded handlers all live in the current engine's
 * SceneManagerState, so every call needs an engine. LoadScene only records a build index in
 * `pending` for the engine to act on; LoadSceneImmediately records it and has the engine load at
 * once.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/engine.h"

namespace vt {

static SceneManagerState& S() { return Engine::Current()->scenes(); }

int SceneManager::AddToBuildList(const std::string& name, std::function<void()> build) {
  S().buildList.push_back({name, std::move(build)});
  return static_cast<int>(S().buildList.size()) - 1;
}

void SceneManager::LoadScene(const std::string& name) {
  auto& s = S();
  // The first match wins: a later scene with the same name can be reached only by its index.
  for (size_t i = 0; i < s.buildList.size(); ++i)
    if (s.buildList[i].name == name) {
      // One request is held at a time, so a later call before the load replaces this one.
      s.pending = static_cast<int>(i);
      return;
    }
  // An unknown name leaves `pending` as it was.
  Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not in the build list");
}

void SceneManager::LoadScene(int buildIndex) {
  auto& s = S();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(s.buildList.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded: it is not in the build list");
    return;
  }
  s.pending = buildIndex;
}

SceneInfo SceneManager::GetActiveScene() { return S().active; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildList.size()); }

int SceneManager::AddSceneLoaded(std::function<void(const SceneInfo&)> handler) {
  auto& s = S();
  s.loadedHandlers.push_back({s.nextHandler, std::move(handler)});
  // Handler ids are not reused, so an old id cannot remove a newer handler.
  return s.nextHandler++;
}

void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(S().loadedHandlers, [id](auto& h) { return h.first == id; });
}

void SceneManager::LoadSceneImmediately(const std::string& name) {
  LoadScene(name);
  Engine::Current()->LoadPendingScene();
}

}  // namespace vt
