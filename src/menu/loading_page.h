#pragma once
// The loading page that pages show just before they load a scene, and the
// timed scene loader that loads a named scene 5 s of real time after it is enabled.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class LoadingPage : public Component {
 public:
  static inline Ref<LoadingPage> Obj;

  void Open();
  void Close();

  void Awake() override;
  void OnDestroy() override;
};

class LoadingScenesControll : public Component {
 public:
  std::string NextScenes;
  // Seconds of real time left before the load; 5 when created and when enabled.
  float countTime = 5;

  // Loads NextScenes at once.
  void Next();

  void Awake() override { countTime = 5; }
  void OnEnable() override { countTime = 5; }
  // Counts real (unscaled) time, so it fires while the time scale is 0; after
  // firing it waits 150 s before it would fire again.
  void Update() override;
};

}  // namespace vt
