/*
 * Engages the autopilot once on each new player's bus at a frame's end, holding off while the
 * driving controls exist but are inactive.
 */
#include "app/race_autopilot.h"

#include "content/autopilot.h"
#include "race/ingame_manager.h"

namespace vt::app {

void RaceAutopilot::EndFrame() {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  if (!bus || bus == driven_.get()) return;
  GameObject* controls = race->Controlls.get();
  if (controls && !controls->activeInHierarchy()) return;
  content::EngageAutopilot(*bus);
  driven_ = bus;
}

}  // namespace vt::app
