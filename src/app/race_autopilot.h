#pragma once
// --autopilot: the racing line drives the player's bus of every race the run
// starts (from the menu too), taking the wheel once the player could drive
// (in multiplayer once the countdown ends and the driving controls show).
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace vt::app {

class RaceAutopilot : public Subsystem {
 public:
  void EndFrame() override;

 private:
  Ref<GameObject> driven_;  // the bus it took last
};

}  // namespace vt::app
