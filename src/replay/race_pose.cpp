#include "replay/race_pose.h"

#include "menu/menu.h"
#include "platform/core/engine.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"

namespace vt::replay {

double RaceClock(double raceStartTime) {
  if (UIManager* router = UIManager::Obj.get(); router && Menu::isSinglePlayer) return router->ClockSpent;
  return Time::time() - raceStartTime;
}

std::optional<StoredPose> PoseSampler::Sample() {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  // The pose where the race ends is kept too (the end page has just hidden
  // the bus): a ghost drives all the way to the line.
  UIManager* router = UIManager::Obj.get();
  const bool endsNow = bus && router && (router->IsLevelComplete || router->IsLevelFail) && !ended_;
  if (endsNow) ended_ = true;
  if (!bus || (!bus->activeInHierarchy() && !endsNow)) return std::nullopt;
  const Transform& t = bus->transform();
  StoredPose p = Store(Pose{RaceClock(start_), t.position(), t.rotation()});
  if (last_ && p.t - *last_ < static_cast<int64_t>(kPoseInterval * 1e6) && !endsNow) return std::nullopt;
  last_ = p.t;
  return p;
}

}  // namespace vt::replay
