#pragma once
// Scenes: a build list of named builders. A load happens at the end of the
// frame that asked for it: every object not marked to survive scene loads is
// destroyed, the builder creates the new scene, and the scene-loaded event fires.
#include <functional>
#include <string>
#include <vector>

namespace vt {

class Engine;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

struct SceneManagerState {
  struct Entry {
    std::string name;
    std::function<void()> build;
  };
  std::vector<Entry> buildList;
  SceneInfo active;
  int pending = -1;
  std::vector<std::pair<int, std::function<void(const SceneInfo&)>>> loadedHandlers;
  int nextHandler = 1;
};

struct SceneManager {
  // Appends a scene to the build list; returns its build index.
  static int AddToBuildList(const std::string& name, std::function<void()> build);
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static SceneInfo GetActiveScene();
  static int sceneCountInBuildSettings();
  // Returns an id for RemoveSceneLoaded.
  static int AddSceneLoaded(std::function<void(const SceneInfo&)> handler);
  static void RemoveSceneLoaded(int id);
  // Loads a scene now, outside the frame loop (start-up and tests).
  static void LoadSceneImmediately(const std::string& name);
};

}  // namespace vt
